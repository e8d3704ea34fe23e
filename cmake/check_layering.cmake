# Fails when a source folder includes a folder above it. The layers, from the bottom:
#   files <- store <- core <- ui <- the feature folders <- app
# The spreadsheets (sheets) and the report engine (reports/engine) stand alone on files
# (writing files, the texts of their errors and the one error type). A feature folder may use
# another one's plain functions, never its windows (U_*.h): windows open each other by id.
# Within a folder the jobs (tv_<folder>) and the windows (tv_<folder>_windows) are separate
# libraries, and the jobs link no widgets, so the build refuses a window in a job.
#
#   cmake -DSRC=<source dir>/src [-DSTAMP=<file>] -P check_layering.cmake

cmake_minimum_required(VERSION 3.25)

set(features masterdata elections nominations directories exchange reports)
set(allowed_files files)
set(allowed_store files store)
set(allowed_core files store core)
set(allowed_sheets files sheets)
set(allowed_reports/engine files reports/engine)
set(allowed_ui files store core ui)
set(allowed_feature files store core ui sheets reports/engine ${features})
set(allowed_app files store core ui sheets reports/engine ${features} app)

# The folder a path inside src belongs to: reports/engine is a folder of its own.
function(folder_of path out)
  if(path MATCHES "^reports/engine/")
    set(${out} reports/engine PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" top "${path}")
    set(${out} ${top} PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(faults "")
foreach(source ${sources})
  folder_of(${source} from)
  if(from IN_LIST features)
    set(allowed ${allowed_feature})
  else()
    set(allowed ${allowed_${from}})
  endif()
  file(STRINGS ${SRC}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      continue() # beside the file, in its own folder
    endif()
    folder_of(${header} to)
    get_filename_component(name ${header} NAME)
    if(NOT to IN_LIST allowed)
      string(APPEND faults "  ${source}: ${header} (${from} must not use ${to})\n")
    elseif(NOT to STREQUAL from AND to IN_LIST features AND from IN_LIST features AND name MATCHES "^U_")
      string(APPEND faults "  ${source}: ${header} (a window of ${to}: open it by id)\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the layers of src:\n${faults}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
