// The fonts list: it loads or is refused with a message; every font it names has a path.
#include "FuzzInput.h"
#include "platform/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const std::string path = fuzz::WriteInput("fonts.list", data, size);
    auto list = FontList::Load(path);
    if (!list) {
        if (list.error().empty())
            fuzz::Broken("refusal without a message", path);
        return 0;
    }
    for (const auto& [name, file] : list.value().fonts())
        if (name.empty() || file.empty())
            fuzz::Broken("font entry without name or file", path);
    return 0;
}
