#include "platform/text/conversion_message.h"

namespace text {

namespace {

std::string WithLine(std::string message, std::size_t line) {
  if (line > 0) message += "（第 " + std::to_string(line) + " 行）";
  return message;
}

}  // namespace

std::string NotANumberMessage(std::string_view value, NumberKind kind, std::size_t line) {
  const bool integer = kind == NumberKind::Integer;
  if (value.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return WithLine(integer ? "缺少整数值：此处为空" : "缺少数值：此处为空", line);
  return WithLine("'" + std::string(value) + (integer ? "' 不是有效的整数值" : "' 不是有效的浮点数值"), line);
}

std::string EndOfTextMessage(std::size_t line) {
  return "文件不完整：第 " + std::to_string(line) + " 行之前已到文件末尾";
}

}  // namespace text
