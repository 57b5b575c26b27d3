/*
 * Gives tests temporary folders and environment variables that are put back afterwards, and holds
 * one ScopedRegistry for the whole run of the program.
 */
#include "tests/support/sandbox.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace ovk::test {
namespace {

// 101 is the first priority open to programs, so the variables are set before ordinary static
// objects are constructed.
[[gnu::init_priority(101)]] const ScopedRegistry kProgramRegistry;

}  // namespace

ScratchFolder::ScratchFolder() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string.
    std::string name = std::filesystem::temp_directory_path() / "palimar-XXXXXX";
    if (!mkdtemp(name.data())) throw std::runtime_error("Cannot create " + name);
    m_path = name;
}

ScratchFolder::~ScratchFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::filesystem::path ScratchFolder::Write(const std::filesystem::path& name, std::string_view bytes) const {
    std::filesystem::path file = m_path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

ScopedVariable::ScopedVariable(std::string name, const std::string& value) : m_name(std::move(name)) {
    // Copied before setenv, which may invalidate the pointer. A variable that was unset stays
    // distinct from an empty one.
    if (const char* previous = std::getenv(m_name.c_str())) m_previous = previous;
    setenv(m_name.c_str(), value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
    if (m_previous) {
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

}  // namespace ovk::test
