cmake_minimum_required(VERSION 3.25)
# Puts the page together: SHELL with the page's script (PAGE_SCRIPT), the
# program (PROGRAM, its WebAssembly inside) and the names of the programs it
# carries (CARRIED) in place of their markers. The issue slot stays empty:
# vellum-build fills it.
file(READ ${SHELL} page)
file(READ ${PAGE_SCRIPT} page_script)
file(READ ${PROGRAM} program)
# Nothing inside a script element may close it.
string(REPLACE "</script" "<\\/script" page_script "${page_script}")
string(REPLACE "</script" "<\\/script" program "${program}")
string(REPLACE "@PAGE_SCRIPT@" "${page_script}" page "${page}")
string(REPLACE "@PROGRAM_SCRIPT@" "${program}" page "${page}")
string(REPLACE "@CARRIED_PROGRAMS@" "${CARRIED}" page "${page}")
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
