# lumo_embed_resource(<target> <symbol> <file>): compiles <file> into <target> as
# `extern const std::string_view <symbol>` in namespace lumo::resources.
# A missing file fails the build.
function(lumo_embed_resource target symbol file)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/WriteResource.cmake"
    DEPENDS "${file}" "${PROJECT_SOURCE_DIR}/cmake/WriteResource.cmake"
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE "${output}")
endfunction()
