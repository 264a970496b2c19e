/*
 * Turns JSON text into a tree of Json nodes by recursive descent. Parse walks the text with one
 * index that the private helpers share by reference: each moves it past what it has accepted, and
 * a false from one of them ends the whole parse. Value picks the form from the next character and
 * calls itself for members and items. The tree is then read through the two index operators and
 * the public fields.
 */
#pragma once
// A small strict JSON reader for checking what the tool prints: objects,
// arrays, strings (with the escapes the tool writes), numbers, true, false
// and null. A text that is not JSON gives nothing.
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace light::testing {

struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Json> array;
  std::map<std::string, Json> object;
  // The map sorts its names, so the written order survives only here. A name given twice is listed
  // twice here but counted once by size().
  std::vector<std::string> keys;  // in the order written

  // An absent name, or a node that is no object, gives a shared Null node, so chained lookups need
  // no checks; the array operator below throws when out of range.
  const Json& operator[](const std::string& key) const {
    static const Json kNull;
    const auto it = object.find(key);
    return it == object.end() ? kNull : it->second;
  }
  const Json& operator[](size_t i) const { return array.at(i); }
  // Scalars and Null give 0, as their map is empty.
  size_t size() const { return kind == Kind::Array ? array.size() : object.size(); }

  static std::optional<Json> Parse(const std::string& text) {
    size_t p = 0;
    Json v;
    if (!Value(text, p, v)) return std::nullopt;
    Space(text, p);
    // Anything left over refuses the text: "1 2" stops at index 2 of 3.
    if (p != text.size()) return std::nullopt;
    return v;
  }

 private:
  static void Space(const std::string& s, size_t& p) {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\n' || s[p] == '\r' || s[p] == '\t')) ++p;
  }
  static bool Word(const std::string& s, size_t& p, const char* w) {
    const std::string word(w);
    // Near the end compare takes only the characters left, so "tru" differs from "true" and p
    // stays put for the next try.
    if (s.compare(p, word.size(), word) != 0) return false;
    p += word.size();
    return true;
  }
  static bool String(const std::string& s, size_t& p, std::string& out) {
    if (p >= s.size() || s[p] != '"') return false;
    ++p;
    while (p < s.size() && s[p] != '"') {
      // Without the cast, UTF-8 bytes could be negative chars and be refused as control
      // characters.
      if (static_cast<unsigned char>(s[p]) < 0x20) return false;
      if (s[p] != '\\') {
        out += s[p++];
        continue;
      }
      if (++p >= s.size()) return false;
      const char e = s[p++];
      if (e == 'n') {
        out += '\n';
      } else if (e == 'r') {
        out += '\r';
      } else if (e == 't') {
        out += '\t';
      } else if (e == '"' || e == '\\' || e == '/') {
        out += e;
      } else if (e == 'u' && p + 4 <= s.size()) {
        out += static_cast<char>(std::strtol(s.substr(p, 4).c_str(), nullptr, 16));
        p += 4;
      } else {
        return false;
      }
    }
    // The loop also ends when the text runs out, which means the closing quote is missing.
    if (p >= s.size()) return false;
    ++p;
    return true;
  }
  static bool Value(const std::string& s, size_t& p, Json& v) {
    Space(s, p);
    if (p >= s.size()) return false;
    const char c = s[p];
    if (c == '{') {
      v.kind = Kind::Object;
      ++p;
      Space(s, p);
      if (p < s.size() && s[p] == '}') return ++p, true;
      for (;;) {
        Space(s, p);
        std::string key;
        if (!String(s, p, key)) return false;
        Space(s, p);
        if (p >= s.size() || s[p++] != ':') return false;
        Json member;
        if (!Value(s, p, member)) return false;
        v.keys.push_back(key);
        v.object[key] = std::move(member);
        Space(s, p);
        if (p < s.size() && s[p] == ',') {
          // A name must follow a comma, so {"a":1,} fails in String at the brace.
          ++p;
          continue;
        }
        return p < s.size() && s[p++] == '}';
      }
    }
    if (c == '[') {
      v.kind = Kind::Array;
      ++p;
      Space(s, p);
      if (p < s.size() && s[p] == ']') return ++p, true;
      for (;;) {
        Json item;
        if (!Value(s, p, item)) return false;
        v.array.push_back(std::move(item));
        Space(s, p);
        if (p < s.size() && s[p] == ',') {
          ++p;
          continue;
        }
        return p < s.size() && s[p++] == ']';
      }
    }
    if (c == '"') {
      v.kind = Kind::String;
      return String(s, p, v.string);
    }
    if (Word(s, p, "true") || Word(s, p, "false")) {
      v.kind = Kind::Bool;
      // Both words end in e; the letter before it is u in true and s in false.
      v.boolean = s[p - 1] == 'e' && s[p - 2] == 'u';
      return true;
    }
    // Null is already the kind of a fresh node.
    if (Word(s, p, "null")) return true;
    // -?digits[.digits][e[+-]digits]
    const size_t start = p;
    if (s[p] == '-') ++p;
    // Text that starts no value ends up here too, such as the bracket in [1,].
    if (p >= s.size() || !std::isdigit(static_cast<unsigned char>(s[p]))) return false;
    while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) ++p;
    if (p < s.size() && s[p] == '.') {
      ++p;
      if (p >= s.size() || !std::isdigit(static_cast<unsigned char>(s[p]))) return false;
      while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) ++p;
    }
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
      ++p;
      if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
      if (p >= s.size() || !std::isdigit(static_cast<unsigned char>(s[p]))) return false;
      while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) ++p;
    }
    v.kind = Kind::Number;
    // The scan above sets the extent, since strtod alone would also take forms like "inf" or hex.
    // "-1.5e3," passes six characters and gives -1500.
    v.number = std::strtod(s.substr(start, p - start).c_str(), nullptr);
    return true;
  }
};

}  // namespace light::testing
