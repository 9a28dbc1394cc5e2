# The include check itself: a small tree with one fault of each kind must
# fail it with each fault named, and the same tree without them must pass.
#   cmake -DCHECK=<check_includes.cmake> -DWORK=<scratch folder> -P check_includes_test.cmake
file(REMOVE_RECURSE ${WORK})
macro(put path text)
  file(WRITE ${WORK}/${path} "${text}\n")
endmacro()
put(platform/quil/base.h "#pragma once\n#include <string>")
put(platform/quil/xul/internal.h "#pragma once")
put(platform/sdk/model.h "#pragma once\n#include \"quil/base.h\"")
put(platform/sdk/model.cpp "#include \"sdk/model.h\"\n#include \"quil/services/stand_in.h\"")
put(platform/controls/quil/services/stand_in.h "#pragma once\n#include \"quil/base.h\"")
put(core/text.h "#pragma once\n#include <string>\n#include \"quil/base.h\"")
put(core/text.cpp "#include \"core/text.h\"\n#include \"sdk/model.h\"")

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

run_check(TRUE ${WORK})

put(basic/basic_plugin.cpp "#include <pugixml.hpp>
#include \"quil/services/stand_in.h\"
#include \"quil/xul/internal.h\"
#include \"../platform/quil/base.h\"
#include \"core/text.h\"")
put(platform/quil/host.h "#pragma once\n#include \"quil/services/stand_in.h\"")
put(platform/quil/host.cpp "#include \"basic/basic_plugin.h\"\n#include \"core/text.h\"")
run_check(FALSE ${WORK})
expect_reported("${report}"
    "basic/basic_plugin.cpp: <pugixml.hpp> is not a standard library header"
    "basic/basic_plugin.cpp: \"quil/services/stand_in.h\" is a stand-in control"
    "basic/basic_plugin.cpp: \"quil/xul/internal.h\" is private to the stand-in"
    "basic/basic_plugin.cpp: \"../platform/quil/base.h\" is neither"
    "platform/quil/host.h: an interface header includes the control \"quil/services/stand_in.h\""
    "platform/quil/host.cpp: \"basic/basic_plugin.h\" is not a platform header"
    "platform/quil/host.cpp: the stand-in includes the product's \"core/text.h\"")
expect_not_reported("${report}" "core/text.cpp" "reported a clean file")
file(REMOVE_RECURSE ${WORK})
