# Runs one scenario script through the real program and compares what it prints
# with the recorded expectation, byte for byte.
#
#   cmake -DPROGRAM=build/debug/thunderhold -DSCRIPT=tests/scenarios/NAME.script
#         -DWORKDIR=build/debug/scenario-saves/NAME -P tests/run_scenario.cmake
#
# Beside NAME.script:
#   NAME.expected         the exact standard output (required)
#   NAME.args             extra command-line arguments (optional; may replace
#                         the default --seed 1 or --save-dir)
#   NAME.expected-status  the exit status the program must end with (optional,
#                         default 0)
#
# With TH_UPDATE_SCENARIOS=1 in the environment a run records its output as the
# new NAME.expected instead of comparing; read the change before keeping it.
cmake_minimum_required(VERSION 3.20)

# Prints the details as they are (FATAL_ERROR would re-wrap them), then fails.
function(scenario_fail summary details)
  message(NOTICE "${details}")
  message(FATAL_ERROR "${summary}")
endfunction()

foreach(var PROGRAM SCRIPT WORKDIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "run_scenario: -D${var}=... is required")
  endif()
endforeach()
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "run_scenario: program ${PROGRAM} does not exist")
endif()
if(NOT EXISTS "${SCRIPT}")
  message(FATAL_ERROR "run_scenario: script ${SCRIPT} does not exist")
endif()

get_filename_component(script_dir "${SCRIPT}" DIRECTORY)
get_filename_component(script_name "${SCRIPT}" NAME_WLE)
set(base "${script_dir}/${script_name}")
set(expected_file "${base}.expected")

# Every run starts from an empty save directory.
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")

set(extra_args "")
if(EXISTS "${base}.args")
  file(READ "${base}.args" args_text)
  string(STRIP "${args_text}" args_text)
  separate_arguments(extra_args UNIX_COMMAND "${args_text}")
endif()

# The defaults give way to the same option in the .args file.
set(default_args "")
if(NOT "--save-dir" IN_LIST extra_args)
  list(APPEND default_args --save-dir "${WORKDIR}")
endif()
if(NOT "--seed" IN_LIST extra_args)
  list(APPEND default_args --seed 1)
endif()

set(expected_status 0)
if(EXISTS "${base}.expected-status")
  file(READ "${base}.expected-status" expected_status)
  string(STRIP "${expected_status}" expected_status)
endif()

execute_process(
  COMMAND "${PROGRAM}" play-script "${SCRIPT}" ${default_args} ${extra_args}
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 300)

set(command_line "${PROGRAM} play-script ${SCRIPT} ${default_args} ${extra_args}")
string(REPLACE ";" " " command_line "${command_line}")
string(STRIP "${command_line}" command_line)
set(actual_file "${WORKDIR}/actual.out")
file(WRITE "${actual_file}" "${actual}")

if(NOT "${status}" STREQUAL "${expected_status}")
  string(CONCAT details
    "command: ${command_line}\n"
    "--- standard output ---\n${actual}\n"
    "--- standard error ---\n${errors}")
  scenario_fail("scenario ${script_name}: exit status ${status}, expected ${expected_status}" "${details}")
endif()

if("$ENV{TH_UPDATE_SCENARIOS}" STREQUAL "1")
  file(WRITE "${expected_file}" "${actual}")
  message(STATUS "scenario ${script_name}: recorded ${expected_file}")
  return()
endif()

if(NOT EXISTS "${expected_file}")
  string(CONCAT details
    "--- this run printed ---\n${actual}\n"
    "(run once with TH_UPDATE_SCENARIOS=1 to record it, then check it by eye)")
  scenario_fail("scenario ${script_name}: ${expected_file} is missing" "${details}")
endif()

file(READ "${expected_file}" expected)
if(NOT "${actual}" STREQUAL "${expected}")
  # Point at the first line that differs, then show a unified diff of the whole.
  set(line 1)
  set(rest_expected "${expected}")
  set(rest_actual "${actual}")
  while(TRUE)
    string(FIND "${rest_expected}" "\n" e_end)
    string(FIND "${rest_actual}" "\n" a_end)
    if(e_end EQUAL -1)
      set(e_line "${rest_expected}")
    else()
      string(SUBSTRING "${rest_expected}" 0 ${e_end} e_line)
    endif()
    if(a_end EQUAL -1)
      set(a_line "${rest_actual}")
    else()
      string(SUBSTRING "${rest_actual}" 0 ${a_end} a_line)
    endif()
    if(NOT "${e_line}" STREQUAL "${a_line}" OR e_end EQUAL -1 OR a_end EQUAL -1)
      break()
    endif()
    math(EXPR e_next "${e_end} + 1")
    math(EXPR a_next "${a_end} + 1")
    string(SUBSTRING "${rest_expected}" ${e_next} -1 rest_expected)
    string(SUBSTRING "${rest_actual}" ${a_next} -1 rest_actual)
    math(EXPR line "${line} + 1")
  endwhile()

  if(e_end EQUAL -1 AND "${e_line}" STREQUAL "")
    set(e_line "<end of output>")
  endif()
  if(a_end EQUAL -1 AND "${a_line}" STREQUAL "")
    set(a_line "<end of output>")
  endif()

  set(diff_text "")
  find_program(DIFF_PROGRAM diff)
  if(DIFF_PROGRAM)
    execute_process(
      COMMAND "${DIFF_PROGRAM}" -u --label expected --label actual "${expected_file}" "${actual_file}"
      OUTPUT_VARIABLE diff_text)
  endif()

  string(CONCAT details
    "first difference at line ${line}:\n"
    "  expected: ${e_line}\n"
    "  actual:   ${a_line}\n"
    "command: ${command_line}\n"
    "--- expected ---\n${expected}\n"
    "--- actual (also in ${actual_file}) ---\n${actual}\n"
    "--- diff ---\n${diff_text}\n"
    "--- standard error ---\n${errors}")
  scenario_fail("scenario ${script_name}: output differs from ${expected_file} at line ${line}" "${details}")
endif()

message(STATUS "scenario ${script_name}: output matches")
