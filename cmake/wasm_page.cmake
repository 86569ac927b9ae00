# Assembles Korvane.html: the page's template with its module's JavaScript
# (WebAssembly inlined) and the shipped settings file put in.
#
#   cmake -DTEMPLATE=page.html -DMODULE=korvane_web.js -DINI=Korvane.ini
#         -DOUTPUT=Korvane.html -P wasm_page.cmake
file(READ ${TEMPLATE} page)
file(READ ${MODULE} module)
# The module sits in a script element, which only "</script" can end early.
string(TOLOWER "${module}" lower)
string(FIND "${lower}" "</script" early)
if(NOT early EQUAL -1)
    message(FATAL_ERROR "${MODULE} holds </script and cannot be put into the page")
endif()
# Hex keeps the file's bytes (CR LF line ends included) exactly.
file(READ ${INI} ini HEX)
string(REPLACE "@KORVANE_SHIPPED_INI_HEX@" "${ini}" page "${page}")
string(REPLACE "@KORVANE_MODULE_JS@" "${module}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
