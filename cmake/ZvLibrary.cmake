# zv_unity(TARGET): with ZV_UNITY, TARGET's sources compile in unity batches
# of 32. A batch parses the headers its sources share once: going from 16 to
# 32 sources a batch took a fifth off the release build of the physics
# library. A source that must not share a batch says so where its library is
# defined (SKIP_UNITY_BUILD_INCLUSION).
function(zv_unity target)
  if(ZV_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
endfunction()

# zv_add_headers(TARGET BASE_DIR HEADERS...): the headers become TARGET's
# public header set, so that with ZV_CHECK_HEADERS each one is compiled on
# its own (target all_verify_interface_header_sets) with only what TARGET
# gives its users: a header that leans on another file's includes fails.
function(zv_add_headers target base_dir)
  if(ARGN)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_sources(${target} INTERFACE FILE_SET HEADERS BASE_DIRS ${base_dir} FILES ${ARGN})
    else()
      target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${base_dir} FILES ${ARGN})
    endif()
  endif()
endfunction()

# zv_fresh_root(OUT NAME): the folder layers/NAME of the build tree, made if
# need be, without the folder links an earlier cmake run put there: a link of
# a folder that left the layer would keep its headers reachable, and one
# under a root now made of forwarders would lead them into src/. OUT
# receives the folder.
function(zv_fresh_root out name)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  file(GLOB old_links LIST_DIRECTORIES true ${root}/*)
  foreach(link ${old_links})
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# zv_include_root(OUT NAME DIRS...): the include root of one layer, a folder
# of the build tree (layers/NAME) holding a symbolic link to each folder of
# DIRS (paths below src/), under the folder's own name. A layer puts only its
# own root on its include path and gets the roots of the layers below through
# its target links, so an include of a layer it does not link finds no file.
# OUT receives the root.
function(zv_include_root out name)
  zv_fresh_root(root ${name})
  foreach(dir ${ARGN})
    get_filename_component(leaf ${dir} NAME)
    file(CREATE_LINK ${ZV_ROOT}/src/${dir} ${root}/${leaf} SYMBOLIC)
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# zv_forwarding_root(OUT NAME DIRS...): an include root like
# zv_include_root's, for a library with private folders, made of forwarding
# headers instead of folder links: layers/NAME/LEAF/X.h holds one line that
# includes src/DIR/X.h by its path relative to the forwarder. Its public
# headers reach the private folders by paths relative to themselves
# ("../../rigid_impl/space/RI_Space.h"); through a folder link the compiler
# would name that file by a path that exists only after the link is followed
# (layers/NAME/rigid_impl/...), Ninja would find no such file and rebuild
# everything that includes a public header on every build. Through a
# forwarder the header is named by its real path, and the private folders
# stay off every include path above the library.
function(zv_forwarding_root out name)
  zv_fresh_root(root ${name})
  set(forwarders "")
  foreach(dir ${ARGN})
    get_filename_component(leaf ${dir} NAME)
    file(GLOB_RECURSE dir_headers CONFIGURE_DEPENDS ${ZV_ROOT}/src/${dir}/*.h)
    foreach(header ${dir_headers})
      file(RELATIVE_PATH rel ${ZV_ROOT}/src/${dir} ${header})
      set(forwarder ${root}/${leaf}/${rel})
      get_filename_component(forwarder_dir ${forwarder} DIRECTORY)
      file(RELATIVE_PATH target ${forwarder_dir} ${header})
      # Written only when its text changes, so its time stays put.
      file(CONFIGURE OUTPUT ${forwarder} CONTENT "#include \"${target}\"\n" @ONLY)
      list(APPEND forwarders ${forwarder})
    endforeach()
  endforeach()
  # The forwarder of a header that is gone would keep its name reachable.
  file(GLOB_RECURSE existing ${root}/*)
  foreach(file ${existing})
    if(NOT file IN_LIST forwarders)
      file(REMOVE ${file})
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# zv_rooted_headers(OUT ROOT DIRS...): the headers below src/DIR, for each DIR
# of DIRS, named through the links of ROOT (made by zv_include_root), so that
# a header set over them has ROOT, not src/, as its base directory.
function(zv_rooted_headers out root)
  set(headers "")
  foreach(dir ${ARGN})
    get_filename_component(leaf ${dir} NAME)
    file(GLOB_RECURSE dir_headers CONFIGURE_DEPENDS ${ZV_ROOT}/src/${dir}/*.h)
    foreach(header ${dir_headers})
      file(RELATIVE_PATH rel ${ZV_ROOT}/src/${dir} ${header})
      list(APPEND headers ${root}/${leaf}/${rel})
    endforeach()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# zv_add_library(NAME DIRS [DEPS ...] [PRIVATE_DEPS ...] [INTERNAL_DIRS ...])
# One static library per layer: every .cpp below src/DIR, for each DIR of the
# list DIRS (and of INTERNAL_DIRS), belongs to it. Its include root (see
# zv_include_root) holds DIRS, and its users see it.
# INTERNAL_DIRS are folders private to the library: they sit on a second root
# that only the library's own sources see, so its headers reach them by paths
# relative to themselves. Their headers form the header set of the interface
# library NAME_internals, which a test of the internals links.
function(zv_add_library name dirs)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;INTERNAL_DIRS" ${ARGN})
  set(sources "")
  foreach(dir ${dirs} ${ARG_INTERNAL_DIRS})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${ZV_ROOT}/src/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(ARG_INTERNAL_DIRS)
    zv_forwarding_root(root ${name} ${dirs})
  else()
    zv_include_root(root ${name} ${dirs})
  endif()
  zv_rooted_headers(headers ${root} ${dirs})
  if(NOT sources)
    # A layer that has no sources yet is an interface library over its deps.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    zv_add_headers(${name} ${root} ${headers})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE zv_warnings ${ARG_PRIVATE_DEPS})
  zv_add_headers(${name} ${root} ${headers})
  if(ARG_INTERNAL_DIRS)
    zv_include_root(internal_root ${name}_internals ${ARG_INTERNAL_DIRS})
    zv_rooted_headers(internal_headers ${internal_root} ${ARG_INTERNAL_DIRS})
    target_include_directories(${name} PRIVATE ${internal_root})
    add_library(${name}_internals INTERFACE)
    target_include_directories(${name}_internals INTERFACE ${internal_root})
    zv_add_headers(${name}_internals ${internal_root} ${internal_headers})
  endif()
  zv_unity(${name})
endfunction()

# zv_add_test(NAME DIR DEPS ...): one test program per layer, from tests/DIR.
function(zv_add_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ZV_ROOT}/tests/${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} zv_testsupport GTest::gtest GTest::gtest_main zv_warnings)
  # Tests find their data files from the source tree's root (never from
  # __FILE__, which a compiler cache may have made relative).
  target_compile_definitions(${name} PRIVATE ZV_SOURCE_DIR="${ZV_ROOT}")
  zv_unity(${name})
  # The test program's own helper headers are checked like the libraries'.
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${ZV_ROOT}/tests/${dir}/*.h)
  if(headers)
    add_library(${name}_headers INTERFACE)
    target_link_libraries(${name}_headers INTERFACE ${ARGN} zv_testsupport GTest::gtest)
    target_compile_definitions(${name}_headers INTERFACE ZV_SOURCE_DIR="${ZV_ROOT}")
    zv_add_headers(${name}_headers ${ZV_ROOT}/tests ${headers})
  endif()
  # A long program runs as ${name}_SHARDS processes side by side (each
  # takes every n-th test), so it does not hold up the rest of ctest alone.
  set(environment "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ZV_HEADLESS=1")
  if(NOT ${name}_SHARDS GREATER 1)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    return()
  endif()
  math(EXPR last "${${name}_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_${shard} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}_${shard} PROPERTIES ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${${name}_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
