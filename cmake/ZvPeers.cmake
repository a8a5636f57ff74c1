# The peer engines of the physics benchmark, built from their release
# sources: static libraries, -O3 -DNDEBUG, as our own release is built, for
# bench/peers alone. The sources are archives in a folder beside the
# checkout (see zv_find_peer_sources), extracted into the build tree when
# configuring: nothing is downloaded.

set(ZV_PEER_ARCHIVES box2d-2.4.1.tar.gz chipmunk-7.0.3.tar.gz)

# zv_find_peer_sources(OUT): the folder of ZV_PEERS_DIR when it holds every
# archive of ZV_PEER_ARCHIVES, else the first shared/peers folder that does
# in the folders above the source tree (a checkout and a worktree of it find
# the same one); OUT is empty when there is none.
function(zv_find_peer_sources out)
  set(candidates "")
  if(ZV_PEERS_DIR)
    list(APPEND candidates ${ZV_PEERS_DIR})
  else()
    get_filename_component(dir ${ZV_ROOT} DIRECTORY)
    while(TRUE)
      list(APPEND candidates ${dir}/shared/peers)
      get_filename_component(parent ${dir} DIRECTORY)
      if(parent STREQUAL dir)
        break()
      endif()
      set(dir ${parent})
    endwhile()
  endif()
  foreach(candidate ${candidates})
    set(complete TRUE)
    foreach(archive ${ZV_PEER_ARCHIVES})
      if(NOT EXISTS ${candidate}/${archive})
        set(complete FALSE)
      endif()
    endforeach()
    if(complete)
      set(${out} ${candidate} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# zv_extract_peer(OUT ARCHIVE FOLDER): extracts ARCHIVE into the build tree
# once per content of the archive; OUT receives the extracted FOLDER.
function(zv_extract_peer out archive folder)
  set(destination ${CMAKE_BINARY_DIR}/peers)
  file(SHA256 ${archive} hash)
  set(stamp ${destination}/${folder}.sha256)
  set(extracted "")
  if(EXISTS ${stamp})
    file(READ ${stamp} extracted)
  endif()
  if(NOT extracted STREQUAL hash OR NOT IS_DIRECTORY ${destination}/${folder})
    file(REMOVE_RECURSE ${destination}/${folder})
    file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${destination})
    if(NOT IS_DIRECTORY ${destination}/${folder})
      message(FATAL_ERROR "${archive} holds no folder ${folder}")
    endif()
    file(WRITE ${stamp} ${hash})
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${archive})
  set(${out} ${destination}/${folder} PARENT_SCOPE)
endfunction()

# zv_add_release_peers(DIR): the targets zv_peer_box2d and zv_peer_chipmunk
# from the archives in DIR.
function(zv_add_release_peers dir)
  zv_extract_peer(box2d_root ${dir}/box2d-2.4.1.tar.gz box2d-2.4.1)
  file(GLOB_RECURSE box2d_sources ${box2d_root}/src/*.cpp)
  add_library(zv_peer_box2d STATIC ${box2d_sources})
  # The sanitizer builds (CI) link the benchmark and never run it: there its
  # sources compile as one, in a third of the time. The timed builds compile
  # them one by one, as their own build does.
  if(ZV_SANITIZE OR ZV_FUZZ)
    set_target_properties(zv_peer_box2d PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  target_include_directories(zv_peer_box2d SYSTEM PUBLIC ${box2d_root}/include)
  target_include_directories(zv_peer_box2d PRIVATE ${box2d_root}/src)

  zv_extract_peer(chipmunk_root ${dir}/chipmunk-7.0.3.tar.gz Chipmunk2D-7.0.3)
  file(GLOB chipmunk_sources ${chipmunk_root}/src/*.c)
  # Its threaded space is not benchmarked (nor builds without the BSD
  # sysctl header).
  list(REMOVE_ITEM chipmunk_sources ${chipmunk_root}/src/cpHastySpace.c)
  add_library(zv_peer_chipmunk STATIC ${chipmunk_sources})
  target_include_directories(zv_peer_chipmunk SYSTEM PUBLIC ${chipmunk_root}/include)
  target_link_libraries(zv_peer_chipmunk PRIVATE m)

  foreach(peer zv_peer_box2d zv_peer_chipmunk)
    # Their code, not ours: no warnings (nor ZV_WERROR), whatever the build
    # type their release flags.
    target_compile_options(${peer} PRIVATE -O3 -w)
    target_compile_definitions(${peer} PRIVATE NDEBUG)
  endforeach()
endfunction()
