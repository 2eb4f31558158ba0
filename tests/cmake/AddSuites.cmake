# Read by ctest (see tillora_test): one entry per GoogleTest suite of
# ${executable}, each running that suite alone.
if(NOT EXISTS "${executable}")
  # Not built: one entry that fails and says so, under the same labels.
  add_test("${name}.NOT_BUILT" "${executable}")
  set_tests_properties("${name}.NOT_BUILT" PROPERTIES LABELS "${labels}")
  return()
endif()

execute_process(
  COMMAND "${cmake}" -E env ${environment} "${executable}" ${arguments} --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  add_test("${name}.LIST_FAILED" "${executable}" ${arguments} --gtest_list_tests)
  set_tests_properties("${name}.LIST_FAILED" PROPERTIES LABELS "${labels}"
    ENVIRONMENT "${environment}")
  return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite is a line at the left margin ending in a dot, perhaps followed
  # by a comment ("Suite/0.  # TypeParam = ...").
  if(line MATCHES "^([^ ][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${name}.${suite}" "${executable}" ${arguments} "--gtest_filter=${suite}.*")
    set_tests_properties("${name}.${suite}" PROPERTIES LABELS "${labels}" TIMEOUT "${timeout}"
      ENVIRONMENT "${environment}")
  endif()
endforeach()
