/*
 * Builds the link in one pass over the address, lowering letters by range comparison, so the
 * locale has no influence.
 */
#include "about/link_target.h"

namespace vemto {

namespace {
constexpr std::string_view kMailScheme = "mailto:";
}  // namespace

std::string MailLinkTarget(std::string_view address) {
    std::string target(kMailScheme);
    target.reserve(kMailScheme.size() + address.size());
    for (const char c : address) target += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return target;
}

}  // namespace vemto
