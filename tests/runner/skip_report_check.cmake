# Runs the planted cases (planted_cases.cpp) in a ctest of their own, listed
# and run as every real suite is (suite_tests.cmake, the suite runner), and
# checks what that ctest reports: a suite whose cases were all skipped is
# "Not Run (Skipped)", a skipped case beside a passing one leaves its entry
# passed, a skipped case beside a failing one never hides the failure, an
# entry whose program ends fewer cases than it lists fails, and the summary
# names every skipped case. The same holds whatever GoogleTest's settings in
# the environment make of its lines: plain, in colour, or brief.
#
#   cmake -DPROGRAM=<planted_cases> -DRUNNER=<qv_suite_runner>
#         -DSUITE_TESTS=<suite_tests.cmake> -DWORK=<folder> -P skip_report_check.cmake
foreach(variable PROGRAM RUNNER SUITE_TESTS WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not given")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/CTestTestfile.cmake"
  "include([==[${SUITE_TESTS}]==])\n"
  "qv_suite_tests_write(planted_cases [==[${PROGRAM}]==] [==[${RUNNER}]==] [==[${WORK}/suites.cmake]==] 300 8)\n"
  "include([==[${WORK}/suites.cmake]==])\n")

set(faults "")
set(reports "")
foreach(setting "GTEST_COLOR=no" "GTEST_COLOR=yes" "GTEST_BRIEF=1")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "${setting}" "${CMAKE_CTEST_COMMAND}" --test-dir "${WORK}"
                          --output-on-failure
    OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE result)
  string(APPEND reports "With ${setting}:\n${report}\n")
  if(result EQUAL 0)
    string(APPEND faults "${setting}: the run passed, though one case failed\n")
  endif()
  foreach(expected
      "planted_cases:AllSkipped [.]+[*][*][*]Skipped"
      "planted_cases:SomeSkipped [.]+ +Passed"
      "planted_cases:SkipBesideFailure [.]+[*][*][*]Failed"
      "planted_cases:EndsEarly [.]+[*][*][*]Failed"
      "\\[  FAILED  \\] SkipBesideFailure\\.Fails"
      "planted_cases ended 0 of the 2 cases listed for this entry"
      "The following tests did not run:[\r\n\t ]+[0-9]+ - planted_cases:AllSkipped \\(Skipped\\)"
      "The following tests FAILED:[\r\n\t ]+[0-9]+ - planted_cases:SkipBesideFailure \\(Failed\\)[\r\n\t ]+[0-9]+ - planted_cases:EndsEarly \\(Failed\\)"
      "\nskipped: planted_cases:AllSkipped\\.First +="
      "\nskipped: planted_cases:AllSkipped\\.Second +="
      "\nskipped: planted_cases:SomeSkipped\\.Skips +="
      "\nskipped: planted_cases:SkipBesideFailure\\.Skips +=")
    if(NOT report MATCHES "${expected}")
      string(APPEND faults "${setting}: the report lacks: ${expected}\n")
    endif()
  endforeach()
  foreach(unexpected "skipped: planted_cases:SomeSkipped\\.Passes" "skipped: planted_cases:SkipBesideFailure\\.Fails")
    if(report MATCHES "${unexpected}")
      string(APPEND faults "${setting}: the report holds: ${unexpected}\n")
    endif()
  endforeach()
endforeach()
# The planted cases' lines are shown only when the check fails, so that they
# are never counted among the real run's.
if(faults)
  message(FATAL_ERROR "${faults}\nThe planted runs' reports:\n${reports}")
endif()
