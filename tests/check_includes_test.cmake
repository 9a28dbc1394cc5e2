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
# One header of each layer, and the includes the layers allow: downwards,
# and Finishing and Others using Basic's public rules.
put(forms/limits.h "#pragma once\n#include \"core/text.h\"")
put(basic/paper_rules.h "#pragma once\n#include \"forms/limits.h\"")
put(basic/basic_plugin.h "#pragma once\n#include \"basic/paper_rules.h\"\n#include \"core/text.h\"")
put(finishing/booklet.h "#pragma once\n#include \"basic/paper_rules.h\"\n#include \"forms/limits.h\"")
put(others/others_plugin.h "#pragma once\n#include \"basic/paper_rules.h\"")
put(entry/factory.cpp "#include \"basic/basic_plugin.h\"\n#include \"finishing/booklet.h\"\n#include \"others/others_plugin.h\"")

include(${CMAKE_CURRENT_LIST_DIR}/check_support.cmake)

run_check(TRUE ${WORK})

put(basic/basic_plugin.cpp "#include <pugixml.hpp>
#include \"quil/services/stand_in.h\"
#include \"quil/xul/internal.h\"
#include \"../platform/quil/base.h\"
#include \"core/text.h\"")
put(platform/quil/host.h "#pragma once\n#include \"quil/services/stand_in.h\"")
put(platform/quil/host.cpp "#include \"basic/missing.h\"\n#include \"core/text.h\"")
# Includes against the layers.
put(core/units.cpp "#include \"forms/limits.h\"")
put(forms/limits.cpp "#include \"basic/paper_rules.h\"")
put(basic/basic_wiring.cpp "#include \"finishing/booklet.h\"\n#include \"entry/factory.h\"")
put(finishing/booklet.cpp "#include \"basic/basic_plugin.h\"\n#include \"others/others_plugin.h\"")
put(others/others.cpp "#include \"finishing/booklet.h\"")
put(entry/factory.h "#pragma once")
run_check(FALSE ${WORK})
expect_reported("${report}"
    "basic/basic_plugin.cpp: <pugixml.hpp> is not a standard library header"
    "basic/basic_plugin.cpp: \"quil/services/stand_in.h\" is a stand-in control"
    "basic/basic_plugin.cpp: \"quil/xul/internal.h\" is private to the stand-in"
    "basic/basic_plugin.cpp: \"../platform/quil/base.h\" is neither"
    "platform/quil/host.h: an interface header includes the control \"quil/services/stand_in.h\""
    "platform/quil/host.cpp: \"basic/missing.h\" is not a platform header"
    "platform/quil/host.cpp: the stand-in includes the product's \"core/text.h\""
    "core/units.cpp: \"forms/limits.h\" is not below core/ in the layers"
    "forms/limits.cpp: \"basic/paper_rules.h\" is not below forms/ in the layers"
    "basic/basic_wiring.cpp: \"finishing/booklet.h\" is not below basic/ in the layers"
    "basic/basic_wiring.cpp: \"entry/factory.h\" is not below basic/ in the layers"
    "finishing/booklet.cpp: \"basic/basic_plugin.h\" is not one of Basic's public rules"
    "finishing/booklet.cpp: \"others/others_plugin.h\" is not below finishing/ in the layers"
    "others/others.cpp: \"finishing/booklet.h\" is not below others/ in the layers")
foreach(clean core/text.cpp forms/limits.h basic/basic_plugin.h finishing/booklet.h others/others_plugin.h entry/factory.cpp)
  expect_not_reported("${report}" "${clean}:" "reported a clean file")
endforeach()
file(REMOVE_RECURSE ${WORK})
