# Installs the build in BUILD_DIR with prefix /usr into DESTDIR (emptied first)
# and compares every file installed, by path, with the list in EXPECTED.
cmake_minimum_required(VERSION 3.25)

foreach(_var BUILD_DIR DESTDIR EXPECTED)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "${_var} is not set")
  endif()
endforeach()

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${DESTDIR}")
set(ENV{DESTDIR} "${DESTDIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${_rc}):\n${_out}")
endif()

# Symbolic links count as files: a package ships them as such.
file(GLOB_RECURSE _installed LIST_DIRECTORIES false RELATIVE "${DESTDIR}" "${DESTDIR}/*")
list(SORT _installed)
file(STRINGS "${EXPECTED}" _expected)
list(SORT _expected)

set(_unexpected ${_installed})
list(REMOVE_ITEM _unexpected ${_expected})
set(_missing ${_expected})
list(REMOVE_ITEM _missing ${_installed})
if(_unexpected OR _missing)
  list(JOIN _unexpected "\n  " _u)
  list(JOIN _missing "\n  " _m)
  message(FATAL_ERROR "The installed files are not the expected ones.\nInstalled but not expected:\n  ${_u}\nExpected but not installed:\n  ${_m}")
endif()
list(LENGTH _installed _count)
message(STATUS "${_count} files installed, as expected")
