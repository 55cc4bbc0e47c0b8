// An OLE DB connection string: "key=value" pairs separated by ';'. Keys are compared without
// regard to case; blanks around keys and values are dropped; a value in ' or " quotes keeps its
// ';' and blanks, and a doubled quote inside stands for one. Braces quote a value as well, as
// in ODBC connection strings ("Driver={SQLite3};PWD={a;b}"), with "}}" standing for '}'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::ado {

struct ConnectionProperty {
    std::string Key;
    std::string Value;
};

class ConnectionString {
  public:
    ConnectionString() = default;
    // Raises EOleException saying what is wrong: a pair without '=', an empty key, an
    // unbalanced quote or text after a closing quote.
    static ConnectionString Parse(std::string_view text);

    const std::vector<ConnectionProperty>& Properties() const { return properties_; }
    // The value of the last pair with this key (so that a later pair overrides an earlier
    // one), or nullptr.
    const std::string* Find(std::string_view key) const;
    // The value, or the empty text when the key is missing.
    std::string Value(std::string_view key) const;

    void Add(std::string key, std::string value);
    void Remove(std::string_view key);

  private:
    std::vector<ConnectionProperty> properties_;
};

// A value to write after "key=": as it stands, unless it would change the string's pairs (a ';'
// would end it and begin a new key, a leading quote or brace would start a quoted value, blanks
// at either end would be dropped); such a value is put in double quotes, its own doubled.
std::string QuoteConnectionValue(std::string_view value);

}  // namespace quorvane::ado
