# The floors of the tree, lowest first: a file may include its own floor and
# the floors below it, never one above. Run by CTest (Floors.NoIncludeRunsUp):
#   cmake -DROOT=<checkout> -P cmake/floors.cmake
# A floor is a folder; a file belongs to the longest floor its path starts
# with. Every source file must be on a floor, so a new folder is placed here
# before it builds into the tests.
#
# Tests are held to their folder's floor like its code: a test that drives its
# folder from above (through the main window, the hall's receipt) lives in the
# tests of the lowest floor that holds all it includes. Fixtures the tests of
# several floors share sit on a floor of their own below them.
set(floors
  platform
  didizev
  sqlgate
  report
  vistel
  update
  keydeck
  brimvel/tests/fixtures  # the tests' shared fixtures (windows shown, a fresh database, a clock), below every brimvel floor
  brimvel/shell
  brimvel/touch
  brimvel/fiscal
  brimvel/receipts
  brimvel/settings
  brimvel/reports
  brimvel/admin
  brimvel/sales
  brimvel/hall
  brimvel/app
  brimvel/main.cpp
  brimvel/tests   # the whole program's road
  bench
)

if(NOT ROOT)
  message(FATAL_ERROR "floors.cmake: ROOT (the checkout) is not set")
endif()

# floor_of(<out> <path>): the index of the floor of a path from the top, -1
# when it is on none.
function(floor_of out path)
  set(best -1)
  set(best_length 0)
  set(i 0)
  foreach(floor IN LISTS floors)
    string(LENGTH "${floor}" length)
    string(FIND "${path}/" "${floor}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${i})
      set(best_length ${length})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# Every folder of the checkout but the builds' and the hidden ones.
file(GLOB tops RELATIVE "${ROOT}" "${ROOT}/*")
set(sources)
foreach(top IN LISTS tops)
  if(IS_DIRECTORY "${ROOT}/${top}" AND NOT top MATCHES "^(build|\\.)")
    file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.c"
         "${ROOT}/${top}/*.cpp")
    list(APPEND sources ${found})
  endif()
endforeach()

set(faults)
foreach(file IN LISTS sources)
  floor_of(from "${file}")
  if(from EQUAL -1)
    list(APPEND faults "${file}: on no floor (add its folder to cmake/floors.cmake)")
    continue()
  endif()
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    floor_of(to "${included}")
    if(to GREATER from)
      list(GET floors ${from} from_name)
      list(GET floors ${to} to_name)
      list(APPEND faults "${file}: includes \"${included}\", ${to_name} above ${from_name}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that run up the floors:\n  ${text}")
endif()
