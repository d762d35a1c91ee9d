# vellum_embed_issue(TARGET <template target> SOURCE <issue source> OUTPUT <viewer path>)
#
# Makes OUTPUT from the template viewer built by TARGET with the issue of
# SOURCE in its issue slot, using vellum-build. Rebuilt when the template,
# the builder, the source or any listing it includes changes. Also adds a
# target named after the output file (e.g. `vellum_issue`) that is part of
# ALL. Can be called before tools/issue-builder is processed.
function(vellum_embed_issue)
  cmake_parse_arguments(EMBED "" "TARGET;SOURCE;OUTPUT;NAME" "" ${ARGN})
  if(NOT EMBED_TARGET OR NOT EMBED_SOURCE OR NOT EMBED_OUTPUT)
    message(FATAL_ERROR "vellum_embed_issue needs TARGET, SOURCE and OUTPUT")
  endif()
  get_filename_component(source "${EMBED_SOURCE}" ABSOLUTE)
  get_filename_component(output_name "${EMBED_OUTPUT}" NAME)
  if(NOT EMBED_NAME)
    set(EMBED_NAME "${output_name}_issue")
  endif()
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${output_name}.issue.d")
  add_custom_command(
    OUTPUT "${EMBED_OUTPUT}"
    COMMAND vellum-build "${source}" -o "${EMBED_OUTPUT}"
            --template "$<TARGET_FILE:${EMBED_TARGET}>" --depfile "${depfile}"
    DEPENDS vellum-build ${EMBED_TARGET} "${source}"
    DEPFILE "${depfile}"
    COMMENT "Putting the issue ${EMBED_SOURCE} into ${output_name}"
    VERBATIM)
  add_custom_target(${EMBED_NAME} ALL DEPENDS "${EMBED_OUTPUT}")
endfunction()
