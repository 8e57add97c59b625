# Builds the Most-Wanted template from the public country list (Debian's hamradio-files cty.csv):
# one entity per line, its main prefix in the first seven columns and its name after it, 36
# characters in all. Entries marked "*" (entities of other award lists) are left out.
#   cmake -DINPUT=cty.csv -DOUTPUT=template.cfd -P MakeMostWantedTemplate.cmake
file(STRINGS "${INPUT}" lines)
set(blanks "                                    ")
set(out "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^,*][^,]*),([^,]*),")
    continue()
  endif()
  string(SUBSTRING "${CMAKE_MATCH_1}${blanks}" 0 7 key)
  string(SUBSTRING "${key}${CMAKE_MATCH_2}${blanks}" 0 36 entry)
  string(APPEND out "${entry}\n")
endforeach()
file(WRITE "${OUTPUT}" "${out}")
