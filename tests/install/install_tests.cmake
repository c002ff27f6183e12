# The install step, checked as a package would ship it: `cmake --install` of
# this build into a folder of its own, then the installed desktop files read
# by the desktop's own validators. The first entry installs; the others read
# what it installed.
set(_qv_destdir ${CMAKE_BINARY_DIR}/install-check)
add_test(NAME install:Files
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DDESTDIR=${_qv_destdir}
                 -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/installed_files.txt
                 -P ${CMAKE_CURRENT_LIST_DIR}/install_files.cmake)
set_tests_properties(install:Files PROPERTIES FIXTURES_SETUP qv_installed TIMEOUT 300 LABELS install)
foreach(_name DesktopEntries Metainfo ManPages Icons)
  add_test(NAME install:${_name}
           COMMAND ${CMAKE_COMMAND} -DDESTDIR=${_qv_destdir} -DCHECK=${_name} -DVERSION=${PROJECT_VERSION}
                   -DCHANGELOG=${PROJECT_SOURCE_DIR}/debian/changelog -DMAX_RMSE=0.05
                   -P ${CMAKE_CURRENT_LIST_DIR}/installed_checks.cmake)
  set_tests_properties(install:${_name} PROPERTIES FIXTURES_REQUIRED qv_installed TIMEOUT 300 LABELS install)
endforeach()
