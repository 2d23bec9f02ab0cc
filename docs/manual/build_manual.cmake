# Builds the manual into OUT_DIR: the page from index.html.in, its style, and
# a picture of every effect halfway through its transition, drawn by
# reelcraft-fx from the two pictures in pictures/ (made by make_pictures.sh).
#   cmake -DFX=reelcraft-fx -DSOURCE_DIR=docs/manual -DOUT_DIR=... \
#         -DPROJECT_VERSION=... -P build_manual.cmake
foreach(var FX SOURCE_DIR OUT_DIR PROJECT_VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_manual.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND "${FX}" list OUTPUT_VARIABLE effect_list RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "reelcraft-fx list failed: ${status}")
endif()

# Draws the frames queued in `batch`, side by side (commands given to one
# execute_process run at the same time).
macro(draw_batch)
  if(batch)
    execute_process(${batch} RESULTS_VARIABLE statuses)
    foreach(status IN LISTS statuses)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "reelcraft-fx frame failed: ${statuses}")
      endif()
    endforeach()
    set(batch "")
    set(queued 0)
  endif()
endmacro()

file(MAKE_DIRECTORY "${OUT_DIR}/effects")
string(REPLACE "\n" ";" lines "${effect_list}")
set(EFFECT_FIGURES "")
set(batch "")
set(queued 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9]+) - (.+)$")
    continue()
  endif()
  set(number "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  list(APPEND batch COMMAND "${FX}" frame ${number} 50 "${SOURCE_DIR}/pictures/outgoing.png"
       "${SOURCE_DIR}/pictures/incoming.png" "${OUT_DIR}/effects/${number}.png")
  math(EXPR queued "${queued} + 1")
  if(queued EQUAL 4)
    draw_batch()
  endif()
  string(REPLACE "&" "&amp;" name "${name}")
  string(REPLACE "<" "&lt;" name "${name}")
  string(APPEND EFFECT_FIGURES
         "<figure><img src=\"effects/${number}.png\" alt=\"\" loading=\"lazy\">"
         "<figcaption>${number} - ${name}</figcaption></figure>\n")
endforeach()
draw_batch()
if(EFFECT_FIGURES STREQUAL "")
  message(FATAL_ERROR "reelcraft-fx list printed no effects")
endif()

configure_file("${SOURCE_DIR}/index.html.in" "${OUT_DIR}/index.html" @ONLY)
file(COPY "${SOURCE_DIR}/manual.css" DESTINATION "${OUT_DIR}")
