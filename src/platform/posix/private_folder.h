// A folder of the user's own, for files no other user may read, replace or put a link in place of:
// the single-instance socket and its lock, where the session has no runtime folder of its own. In a
// shared folder such as /tmp another user could otherwise make the name first.
#pragma once

#include <sys/types.h>

#include <string>

namespace ui {

// `parent`/`name`, made with mode 0700 if missing. A folder already there is taken only if it is a
// real folder (no link) owned by `user`; one of ours that others may enter is closed to them first.
// "" when no such folder can be had (someone else's, a file or a link at the name, no parent).
std::string PrivateFolder(const std::string& parent, const std::string& name, uid_t user);

}  // namespace ui
