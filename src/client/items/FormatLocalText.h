#pragma once

#include <string>
#include <vector>

// Texts that travel as a key with arguments: "$msg.gotflag|name|2". The part
// before the first "|" is the format: a "$" key is replaced by its local
// text, anything else stays as written. The parts after it are the
// arguments, each filling the next "%s" of the format in order; an argument
// longer than three characters that begins with "$" is a key and becomes its
// local text (or stays as it is when that text is empty). Arguments beyond
// the last "%s" are dropped, "%s" beyond the last argument stay.
std::string FormatLocalText(const std::string& text);

// The same with the arguments already apart, so that an argument may hold a
// "|" (a player's name) without splitting. The arguments are put in as they
// are. The search for the next "%s" starts behind the argument put in last,
// so an argument that holds "%s" is never filled in itself.
std::string FormatLocalText(const std::string& format, const std::vector<std::string>& arguments);
