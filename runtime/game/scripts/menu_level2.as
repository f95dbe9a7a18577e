// The menu item "Level 2": a click asks for the level "level2". The menu leaves once the level
// has been built (menu.as); a level that cannot be loaded leaves it on screen, answering.
void OnLClick()
{
    GameCore.LoadLevel("level2");
}

// Run once when the node is configured; the node needs nothing more then.
void main(geCBaseNode@ a_pNode)
{
}
