# The include check: every folder includes only the folders its layer may reach, so an upward or
# a new sideways include fails the test suite (the test "boundaries.includes").
#
#   platform/                        the engine layer: knows nothing of the game
#   run/ combat/ cards/ upgrades/    the game: the managers and components; they reach each other
#   workshop/ screens/ services/     through their instance slots, by the edges listed below only
#   content/                         builds the scene from the data: reaches the game and the engine
#   app/                             the front-ends: reach everything
#
# Unit tests (FOLDER/tests/) may include what they test from anywhere and are not checked.
# Adding an edge is a design change: say in the commit why the folder needs it.
#
# cmake -DROOT=<source dir> -P tools/check-includes.cmake

set(allowed_platform "")
set(allowed_services platform run screens)
set(allowed_run platform cards screens services upgrades)
set(allowed_combat platform cards run screens services upgrades)
set(allowed_cards platform run screens services upgrades)
set(allowed_upgrades platform cards combat run screens services)
set(allowed_workshop platform run screens services upgrades)
set(allowed_screens platform cards combat run services upgrades workshop)
set(allowed_content platform run combat cards upgrades workshop screens services)
set(allowed_app platform run combat cards upgrades workshop screens services content)

set(folders platform services run combat cards upgrades workshop screens content app)
set(problems "")
foreach(folder ${folders})
  file(GLOB sources ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" target "${line}")
      if(target STREQUAL folder)
        continue()
      endif()
      list(FIND allowed_${folder} ${target} at)
      if(at EQUAL -1)
        file(RELATIVE_PATH name ${ROOT} ${source})
        string(REPLACE ";" " " may "${allowed_${folder}}")
        list(APPEND problems "${name}: ${line}: ${folder}/ may include ${may} only")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  string(REPLACE ";" "\n" text "${problems}")
  message(FATAL_ERROR "includes across a boundary:\n${text}")
endif()
message(STATUS "includes: every folder keeps to its layer")
