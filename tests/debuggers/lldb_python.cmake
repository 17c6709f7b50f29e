# SPDX-License-Identifier: MIT
# Whether CIRCULAR_LIST_LLDB can run Python, and with which PYTHONPATH, asked
# of run.py (`run`, as the tests start it: the same interpreter, the same
# environment), so that the answer is the tests' own.
# Debian's lldb-14 looks for its own Python module in the wrong folder (its
# `script` command fails with "No module named 'lldb.embedded_interpreter'");
# the module is in a dist-packages folder under llvm's library, beside the
# real lldb binary, where python3-lldb-14 installs it.
# Sets CIRCULAR_LIST_LLDB_PYTHON and, where it takes one,
# CIRCULAR_LIST_LLDB_PYTHONPATH; where lldb runs no Python, warns, with what
# lldb printed.
function(circular_list_lldb_runs_python result pythonpath)
  set(with_path "")
  if(pythonpath)
    set(with_path --pythonpath ${pythonpath})
  endif()
  execute_process(
    COMMAND ${run} lldb-python ${CIRCULAR_LIST_LLDB} ${with_path}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status
    TIMEOUT 120)
  if(status EQUAL 0)
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
    set(circular_list_lldb_said "${out}${err}" PARENT_SCOPE)
  endif()
endfunction()

set(CIRCULAR_LIST_LLDB_PYTHONPATH "")
circular_list_lldb_runs_python(CIRCULAR_LIST_LLDB_PYTHON "")
if(NOT CIRCULAR_LIST_LLDB_PYTHON)
  file(REAL_PATH ${CIRCULAR_LIST_LLDB} lldb_binary)
  get_filename_component(lldb_prefix ${lldb_binary} DIRECTORY)
  get_filename_component(lldb_prefix ${lldb_prefix} DIRECTORY)
  file(GLOB lldb_modules
    ${lldb_prefix}/lib/python3*/dist-packages/lldb/embedded_interpreter.py)
  foreach(module IN LISTS lldb_modules)
    get_filename_component(folder ${module} DIRECTORY)
    get_filename_component(folder ${folder} DIRECTORY)
    circular_list_lldb_runs_python(CIRCULAR_LIST_LLDB_PYTHON ${folder})
    if(CIRCULAR_LIST_LLDB_PYTHON)
      set(CIRCULAR_LIST_LLDB_PYTHONPATH ${folder})
      message(STATUS "lldb runs Python with PYTHONPATH=${folder}")
      break()
    endif()
  endforeach()
endif()
if(NOT CIRCULAR_LIST_LLDB_PYTHON)
  list(JOIN run " " run_line)
  message(WARNING "${CIRCULAR_LIST_LLDB} runs no Python, started as the "
    "tests start it (${run_line}): the lldb formatters' tests will be skipped "
    "unless it does when they run. It printed:\n${circular_list_lldb_said}")
endif()
