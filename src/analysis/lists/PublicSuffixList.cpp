#include "analysis/lists/PublicSuffixList.h"

#include <libpsl.h>

#include <string>

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

// Loaded once per process and kept to its end: libpsl's contexts are read-only after loading,
// so every thread may ask at once.
const psl_ctx_t* SuffixList() {
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest != nullptr ? latest : psl_builtin();
    }();
    return list;
}

bool IsListed(const psl_ctx_t* list, const std::string& name) {
    // An unknown name must not match the list's implicit "*" rule.
    return psl_is_public_suffix2(list, name.c_str(), PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE) != 0;
}

// A few countries list only the names under their domain ("co.za", "org.za", never "za").
constexpr const char* kCommonSecondLevel[] = {"co.", "com.", "org.", "ac.", "gov.", "net.", "edu."};

}  // namespace

bool IsPublicTopLevelDomain(std::string_view label) {
    if (label.empty() || label.find('.') != std::string_view::npos) return false;
    const psl_ctx_t* list = SuffixList();
    if (list == nullptr) return true;
    // libpsl compares the lower-case form.
    std::string lower(label);
    for (char& c : lower)
        c = ToAsciiLower(c);
    if (IsListed(list, lower)) return true;
    for (const char* prefix : kCommonSecondLevel) {
        if (IsListed(list, prefix + lower)) return true;
    }
    return false;
}

}  // namespace tolvane
