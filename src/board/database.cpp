#include "board/database.hpp"

#include <charconv>

#include "board/postgres_connection.hpp"
#include "board/sqlite_connection.hpp"

namespace burrowlight::board {

std::int64_t Row::integer(std::size_t column) const {
  const std::string& digits = text(column);
  std::int64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

std::uint64_t Row::unsigned_integer(std::size_t column) const {
  const std::string& digits = text(column);
  std::uint64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

const std::string& Row::text(std::size_t column) const {
  static const std::string kNull;
  const std::optional<std::string>& value = columns.at(column);
  return value ? *value : kNull;
}

bool DatabaseAddress::is_postgres() const {
  return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

std::string DatabaseAddress::shown() const {
  if (!is_postgres()) return text;
  // postgresql://user:password@host/...: the password stays off the terminal and logs.
  const std::size_t scheme_end = text.find("://") + 3;
  const std::size_t at = text.find('@', scheme_end);
  if (at == std::string::npos) return text;
  const std::size_t colon = text.find(':', scheme_end);
  if (colon == std::string::npos || colon > at) return text;
  return text.substr(0, colon) + text.substr(at);
}

Result<std::unique_ptr<Connection>> connect(const DatabaseAddress& address) {
  return address.is_postgres() ? connect_postgres(address.text) : connect_sqlite(address.text);
}

}  // namespace burrowlight::board
