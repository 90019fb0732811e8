#pragma once
// How much of a tree item's text fits beside its side text. No windows here.

namespace widgets {

// Characters of the item text to keep (followed by "..") when the text and the side text do
// not fit the content width at wideCharWidth pixels a character; -1 when no cut is needed.
// Never negative otherwise: a text with no room at all keeps 0 characters and shows "..".
int SideTextKeepChars(int contentWidth, int wideCharWidth, int sideLength, int textLength);

}  // namespace widgets
