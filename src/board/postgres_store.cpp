#include "board/postgres_store.h"

#include <stdexcept>

std::unique_ptr<BoardStore> open_postgres_store(const std::string& /*address*/) {
  throw std::runtime_error("this board was built without PostgreSQL");
}
