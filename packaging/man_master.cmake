# The master of the manual page: help2man on the program, with packaging/littleparrot.h2m.in
# as it stands, so the installed paths and the version stay @NAME@s; help2man's date (English
# words) becomes @LP_MAN_DATE@ too. po4a translates this page; man_page.cmake fills it in.
#   cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=littleparrot.h2m.in -DOUT=littleparrot.6.in
#         -P man_master.cmake
execute_process(
  COMMAND ${HELP2MAN} --section=6 --no-info --version-string=@PROJECT_VERSION@
          --include=${INCLUDE} --output=${OUT}.tmp ${PROGRAM}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man ${PROGRAM} failed")
endif()
file(READ ${OUT}.tmp page)
string(REGEX REPLACE "(\n\\.TH [^\n]*)\"[A-Za-z]+ [0-9][0-9][0-9][0-9]\"" "\\1\"@LP_MAN_DATE@\"" page
       "${page}")
file(WRITE ${OUT} "${page}")
file(REMOVE ${OUT}.tmp)
