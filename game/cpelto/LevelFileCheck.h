#pragma once
// What a level's config.xml may hold: the elements the game reads from it and the attributes it
// reads of each. Anything else would be passed over without a word, so each is warned about
// with its file and line. The attributes of `Param` are the nodes' properties, which each node
// checks when it is configured, knowing its own.
class TiXmlElement;

void CheckLevelFile(const TiXmlElement* pLevel);
