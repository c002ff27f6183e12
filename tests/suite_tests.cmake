# One ctest entry per GoogleTest suite of a test program, instead of one per case.
#
# Every process of the sanitizer build costs most of a second before its first
# case runs and while the leak check ends it; a suite's cases share that cost,
# and a suite's set-up (SetUpTestSuite) runs once for all of them. A suite of
# more cases than an entry takes is split into shards by GoogleTest's own
# sharding, so that no single entry holds up a run on many cores. A failing case
# is named by GoogleTest in the entry's output ("[  FAILED  ] Suite.Case").
#
# Each entry runs its program through the suite runner (runner/suite_runner.cpp),
# which tells ctest what the exit status does not: an entry whose cases were all
# skipped is "Not Run (Skipped)", and every skipped case is named in ctest's
# summary by a label "skipped: <program>:<Suite>.<Case>", also where other
# cases of its entry passed. A failing program fails its entry whatever else
# it skipped, and so does one that ends fewer cases than the listing gave
# its entry. The runner reads the program's lines whatever GTEST_COLOR says.
#
# Like gtest_discover_tests(... DISCOVERY_MODE PRE_TEST), the suites are listed
# when ctest starts and again only after the program is linked again (or this
# file changes the entries it writes).

set(QV_SUITE_TESTS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# At configure time: has ctest list the suites of `target` before it runs them.
# `timeout` is the guard against a hang, per case; `cases` the most cases an
# entry takes (fewer where each case runs for long).
function(qv_suite_tests target timeout cases)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(tests_file "${base}_suites.cmake")
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"${QV_SUITE_TESTS_SCRIPT}\")\n"
    "    include(\"${QV_SUITE_TESTS_SCRIPT}\")\n"
    "    qv_suite_tests_write(\"${target}\" \"$<TARGET_FILE:${target}>\" \"$<TARGET_FILE:qv_suite_runner>\"\n"
    "                         \"${tests_file}\" ${timeout} ${cases})\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# At ctest time: lists the program's cases and writes one add_test per suite
# (or shard) into `tests_file`, named "<target>:<suite>" ("...:<i>/<n>" for a
# shard), each run by `runner`.
function(qv_suite_tests_write target program runner tests_file timeout most_cases)
  execute_process(COMMAND "${program}" --gtest_list_tests
    TIMEOUT 120 OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  # Only the names of suites and the number of their cases matter here: a
  # parameter's printed value may hold what would split or join list items.
  string(REGEX REPLACE "[][;\\]" "_" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    elseif(line MATCHES "^  " AND DEFINED suite)
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endforeach()
  # Every case the program lists runs in some entry.
  string(REGEX MATCHALL "\n  [^\n]*" listed "\n${listing}")
  list(LENGTH listed listed)
  set(counted 0)
  foreach(suite IN LISTS suites)
    math(EXPR counted "${counted} + ${cases_${suite}}")
  endforeach()
  if(NOT counted EQUAL listed)
    message(FATAL_ERROR "${program} lists ${listed} cases, ${counted} of them in suites")
  endif()
  set(script "")
  foreach(suite IN LISTS suites)
    set(cases ${cases_${suite}})
    math(EXPR shards "(${cases} + ${most_cases} - 1) / ${most_cases}")
    if(shards LESS 1)
      set(shards 1)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      set(name "${target}:${suite}")
      set(environment "QT_QPA_PLATFORM=offscreen")
      # Shard i holds the cases i, i + n, i + 2n ... of the suite.
      math(EXPR shard_cases "(${cases} - ${index} + ${shards} - 1) / ${shards}")
      if(shards GREATER 1)
        math(EXPR number "${index} + 1")
        string(APPEND name ":${number}/${shards}")
        list(APPEND environment "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${index}")
      endif()
      math(EXPR limit "${timeout} * ${shard_cases}")
      string(APPEND script
        "add_test([==[${name}]==] [==[${runner}]==] --cases ${shard_cases} [==[${program}]==]"
        " [==[--gtest_filter=${suite}.*]==])\n"
        # 77: the runner's status for an entry whose every case was skipped.
        "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${environment}]==]"
        " COST ${shard_cases} TIMEOUT ${limit} LABELS ${target} SKIP_RETURN_CODE 77)\n")
    endforeach()
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()
