# Header-only libraries from Debian's packages, for the Linux build and the Windows cross build
# alike. The cross compiler must not see the rest of /usr/include (Linux's own C headers), so each
# library's folder is linked alone into a folder of the build tree that both compilers search.
#
# header_only_library(TARGET HEADER): an interface target for the library holding HEADER, e.g.
# header_only_library(boost_geometry boost/geometry.hpp).
function(header_only_library target header)
  find_path(${target}_ROOT ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT ${target}_ROOT)
    message(FATAL_ERROR "${header} not found: run scripts/install-deps.sh")
  endif()
  string(REGEX REPLACE "/.*" "" top ${header})
  set(staging ${CMAKE_BINARY_DIR}/header-only/${target})
  if(NOT EXISTS ${staging}/${top})
    file(MAKE_DIRECTORY ${staging})
    file(CREATE_LINK ${${target}_ROOT}/${top} ${staging}/${top} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${staging})
endfunction()
