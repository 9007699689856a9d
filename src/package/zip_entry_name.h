// Names of package entries, made safe to create under the install folder.
#pragma once

#include <string>

// Makes a stored entry name relative by repeating, until none applies:
// drop a drive designator ("X:" at the start); else drop one leading "\" or
// "/"; else drop everything up to and including the first occurrence of the
// first of "\..\", "\../", "/../", "/..\" that the name contains.
// So "C:\evil.dll" gives "evil.dll", "a\..\b.txt" gives "b.txt", and
// "a\..\..\b.txt" gives "..\b.txt", which EntryNameLeavesBase refuses.
std::string MakeEntryNameRelative(std::string name);

// True when a relative name still leaves its base folder: it is ".." or
// begins with ".." followed by "\" or "/", or a later ".." component climbs
// above the start ("./.."). The name counts up to its first NUL, as the file
// system reads it ("..\0/x" is ".."). Such an entry is never written.
bool EntryNameLeavesBase(const std::string& relative_name);
