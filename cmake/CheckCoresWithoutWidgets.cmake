# Fails when a core includes a Qt header: the cores (common/, upgrade/, the
# creation engine in creation/, the reinstallation in reinstall/) run on the
# command line and in the tests without Qt; only widgets/ and the window/
# folders may include it.
#   cmake -DROOT=<source dir> -P CheckCoresWithoutWidgets.cmake
set(cores common upgrade creation reinstall)
set(found "")
foreach(core IN LISTS cores)
  file(GLOB_RECURSE files ${ROOT}/${core}/*.h ${ROOT}/${core}/*.cpp)
  foreach(f IN LISTS files)
    if(f MATCHES "/window/")
      continue()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>\"]*|run_thread\\.h|pictures\\.h)[>\"]")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH rel ${ROOT} ${f})
      string(APPEND found "  ${rel}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "A core includes a widget header:\n${found}")
endif()
