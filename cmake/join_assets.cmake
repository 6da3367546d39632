# Joins the viewer's script parts, in the order given, into the one script the
# program serves and inlines.
#   cmake -DFOLDER=dir -DPARTS=a,b,c -DOUTPUT=viewer.js -P join_assets.cmake   (joins dir/a.js dir/b.js dir/c.js)
string(REPLACE "," ";" parts "${PARTS}")
set(joined "")
foreach(part IN LISTS parts)
  file(READ "${FOLDER}/${part}.js" text)
  string(APPEND joined "${text}")
endforeach()
file(WRITE "${OUTPUT}" "${joined}")
