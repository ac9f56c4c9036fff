# One manual page from its master (English or translated by po4a): the installed paths, the
# version and the date in place of their @NAME@s, then compressed beside it as Debian wants.
#   cmake -DIN=page.6.in -DOUT=page.6 -DLP_ASSET_PATH=... -DLP_DOC_PATH=... -DLP_FETCH_PATH=...
#         -DPROJECT_VERSION=... -P man_page.cmake
# The date honours SOURCE_DATE_EPOCH, so a package build repeats byte for byte.
string(TIMESTAMP LP_MAN_DATE "%Y-%m-%d" UTC)
configure_file(${IN} ${OUT} @ONLY)
execute_process(COMMAND gzip -9nf -k ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip ${OUT} failed")
endif()
