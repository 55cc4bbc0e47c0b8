// The first attach of each embedded database file, one at a time. When several connections of
// this process attach the same file at the same moment, the embedded engine makes each wait about
// a second inside the attach; once the file is open in the engine an attach takes milliseconds.
// So the first attach of a file goes alone, and the others of the same file wait for it rather
// than inside the engine. A server's database (host:path) is attached as it comes.
#pragma once

#include <functional>
#include <string>

namespace quorvane::ib {

// Runs attach, which attaches the database `name`; alone among the attaches of the same file
// when no attach of it has succeeded in this process yet.
void AttachFirstAlone(const std::string& name, const std::function<void()>& attach);

}  // namespace quorvane::ib
