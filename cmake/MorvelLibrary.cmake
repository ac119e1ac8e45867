# morvel_include_root(TARGET FOLDER): TARGET's headers are included as "FOLDER/Name.h" through an
# include root of its own, <build>/include/FOLDER, that holds nothing but a link FOLDER -> src/FOLDER.
# No target has src/ itself on its include path, so a library sees only its own headers and those
# of the libraries it links: a header of a library it does not link fails to compile.
function(morvel_include_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
