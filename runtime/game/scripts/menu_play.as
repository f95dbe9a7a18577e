// The menu item "Play": a click asks for the level "level1". The menu leaves once the level has
// been built (menu.as); a level that cannot be loaded leaves it on screen, answering.
void OnLClick()
{
    GameCore.LoadLevel("level1");
}

// Run once when the node is configured; the node needs nothing more then.
void main(geCBaseNode@ a_pNode)
{
}
