#include "engine/RequestOrigin.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(RequestOrigin, AddressOriginReadsSchemeHostAndPortWithTheSchemesDefault) {
    struct Row {
        const char* address;
        const char* key;  // empty: no origin
    };
    const Row rows[] = {
        {"http://Site.ORG/a/b.html", "http://site.org:80"},
        {"HTTPS://site.org", "https://site.org:443"},
        {"http://site.org:8080/x", "http://site.org:8080"},
        {"http://site.org:0080/", "http://site.org:80"},
        {"http://user@site.org:81/", "http://site.org:81"},
        {"http://site.org:/", "http://site.org:80"},
        {"ftp://site.org/", ""},
        {"site.org/page.html", ""},
        {"http:///path", ""},
        {"http://site.org:99999/", ""},
        {"http://site.org:8o/", ""},
        {"http://site.org:-1/", ""},
    };
    for (const Row& row : rows) {
        const std::optional<RequestOrigin> origin = AddressOrigin(row.address);
        EXPECT_EQ(origin ? OriginKey(*origin) : std::string(), row.key) << row.address;
    }
}

}  // namespace
}  // namespace tolvane
