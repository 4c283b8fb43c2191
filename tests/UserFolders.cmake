# The stand-in user folders of the tests (see tests/CMakeLists.txt):
#   cmake -DHOME_ROOT=dir -DACTION=prepare|check -P UserFolders.cmake
# prepare empties them; check fails, naming the files, when a test left anything in HOME or in
# the XDG data, config or state folders.
set(checked home data config state)
if(ACTION STREQUAL "prepare")
  file(REMOVE_RECURSE "${HOME_ROOT}")
  foreach(d ${checked} cache)
    file(MAKE_DIRECTORY "${HOME_ROOT}/${d}")
  endforeach()
elseif(ACTION STREQUAL "check")
  set(found "")
  foreach(d ${checked})
    file(GLOB_RECURSE files LIST_DIRECTORIES TRUE RELATIVE "${HOME_ROOT}" "${HOME_ROOT}/${d}/*")
    list(APPEND found ${files})
  endforeach()
  if(found)
    list(JOIN found "\n  " listed)
    message(FATAL_ERROR
            "Tests wrote into the user's folders (they must use temporary folders of their "
            "own):\n  ${listed}")
  endif()
  message("No test wrote into HOME or the XDG data, config or state folders.")
else()
  message(FATAL_ERROR "UserFolders.cmake: ACTION must be prepare or check")
endif()
