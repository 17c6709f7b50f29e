# SPDX-License-Identifier: MIT
# GoogleTest built from Debian's sources (the googletest package) by this
# build's own toolchain, for a standard library or a target that Debian's
# libgtest-dev was not built for. Named in CMAKE_PROJECT_TOP_LEVEL_INCLUDES,
# it builds and installs GoogleTest into the build tree's gtest/ once, with
# the same compiler, flags, standard and toolchain file, and points
# find_package(GTest) there. Nothing is downloaded.
include_guard(GLOBAL)

set(CIRCULAR_LIST_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
  "The GoogleTest sources built for this toolchain")
set(gtest_prefix ${CMAKE_BINARY_DIR}/gtest)
set(gtest_config_dir ${gtest_prefix}/lib/cmake/GTest)

if(NOT EXISTS ${gtest_config_dir}/GTestConfig.cmake)
  set(gtest_build ${CMAKE_BINARY_DIR}/gtest-build)
  set(gtest_args -S ${CIRCULAR_LIST_GTEST_SOURCE_DIR} -B ${gtest_build}
    -G ${CMAKE_GENERATOR} -DCMAKE_INSTALL_PREFIX=${gtest_prefix}
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON)
  # What decides the ABI: the compiler, the standard library and its modes
  # (and what the toolchain file itself reads).
  foreach(variable CMAKE_TOOLCHAIN_FILE CMAKE_C_COMPILER CMAKE_CXX_COMPILER
      CMAKE_BUILD_TYPE CMAKE_CXX_STANDARD CMAKE_CXX_FLAGS CMAKE_C_FLAGS
      CMAKE_EXE_LINKER_FLAGS ${CMAKE_TRY_COMPILE_PLATFORM_VARIABLES})
    if(DEFINED ${variable})
      list(APPEND gtest_args "-D${variable}=${${variable}}")
    endif()
  endforeach()
  message(STATUS "Building GoogleTest from ${CIRCULAR_LIST_GTEST_SOURCE_DIR}")
  foreach(command IN ITEMS "${gtest_args}"
      "--build;${gtest_build};--parallel" "--install;${gtest_build}")
    execute_process(COMMAND ${CMAKE_COMMAND} ${command}
      OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "GoogleTest did not build:\n${log}")
    endif()
  endforeach()
endif()

# A cross toolchain confines find_package to its sysroot; the directory
# named outright is taken as it is.
set(GTest_DIR ${gtest_config_dir} CACHE PATH
  "GoogleTest built for this toolchain" FORCE)
