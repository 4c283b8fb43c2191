// A car file: it loads or is refused with a message; a car that loads builds its template.
#include "FuzzInput.h"
#include "app/content/CarTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const std::string path = fuzz::WriteInput("car0.json", data, size);
    auto car = LoadCarSpec(path);
    if (!car) {
        if (car.error().empty())
            fuzz::Broken("refusal without a message", path);
        return 0;
    }
    auto made = MakeCarTemplate(car.value());
    if (!made)
        fuzz::Broken("a loaded car makes no template", car.value().name);
    return 0;
}
