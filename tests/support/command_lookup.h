#pragma once

// A command of the table by its id, for tests that name cases after the commands they check.

#include <algorithm>

#include "app/frame/command_table.h"

namespace testsupport {

// nullptr for an id that is no command.
inline const CommandInfo* FindCommand(unsigned id) {
    const auto commands = Commands();
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [id](const CommandInfo& c) { return c.id == id; });
    return it == commands.end() ? nullptr : &*it;
}

}  // namespace testsupport
