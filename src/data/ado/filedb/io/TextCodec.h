// How the bytes of a file's text fields become UTF-8 and back, for one code page: UTF-8,
// Windows-1251 (with a fast table of its own) or any code page iconv knows. ASCII passes as is.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::ado::filedb {

class TextCodec {
  public:
    // declared: the code page is the one the file is said to be in (schema.ini, the connection
    // string, a byte-order mark), not a guess.
    explicit TextCodec(std::string codePage, bool declared = false)
        : name_(std::move(codePage)), declared_(declared) {}

    // "UTF-8" when the first bytes of a file are UTF-8 (byte-order mark optional), else "CP1251".
    // wholeFile: the sample is the whole file, so it cannot end inside a character.
    static std::string Detect(std::string_view sample, bool wholeFile);

    // In a file guessed to be UTF-8 a field that is no UTF-8 is read as Windows-1251 rather than
    // refused; in a file declared UTF-8 it raises EConvertError. A byte the code page leaves
    // undefined (0x98 in Windows-1251) raises platform::UndefinedBytes (an EConvertError).
    std::string Decode(std::string_view bytes) const;
    // A character the code page lacks raises platform::UnrepresentableText (an EConvertError).
    // Text that stays as it is (ASCII, or any text in UTF-8) is handed back without a copy.
    std::string Encode(std::string text) const;
    const std::string& Name() const { return name_; }
    // Whether Encode takes every text (UTF-8 holds every character).
    bool HoldsEveryCharacter() const { return name_ == "UTF-8"; }

  private:
    std::string name_;  // "UTF-8", "CP1251", or any iconv name
    bool declared_ = false;
};

}  // namespace quorvane::ado::filedb
