// The start menu's module: its music, and the lines "DEMO: logo shown" at its first update,
// while the studio logo is drawn over it (three seconds, then one to shrink away), and
// "DEMO: menu shown" once the menu is on screen: after the logo the first time, and at once when
// Escape brings it back from a level. The menu's "UserData1" says whether it has been shown
// since it last left for a level.
//
// The items only ask for their level; the menu leaves at its first update that finds the level
// built (loads happen between frames, before the updates). A level that cannot be loaded (the
// game says why in a box) leaves the menu as it was: on screen, its music playing, answering.
const float kLogoTime = 4.0f;
bool g_bLogoSaid = false;
void OnUpdate()
{
    const float fTime = GameCore.GetGlobalArg().m_fCurrentTime;
    if (!g_bLogoSaid && fTime < kLogoTime)
    {
        g_bLogoSaid = true;
        Log("DEMO: logo shown\n");
    }
    geCBaseNode@ pRoot = GameCore.GetRootNode();
    geCBaseNode@ pMenu = pRoot.GetNodeByName("MainMenu");
    if (pRoot.GetNodeByName("CPeltoLevel") !is null)
    {
        pMenu.SetProperty("UserData1", "0");
        pMenu.Disable(1);
        GameCore.StopTonarisByName("MenuMusic");
        return;
    }
    if (pMenu.GetPropertyAsFloat("UserData1") != 0 || fTime < kLogoTime)
        return;
    pMenu.SetProperty("UserData1", "1");
    GameCore.PlayTonarisByName("MenuMusic");
    Log("DEMO: menu shown\n");
}

// Run once when the node is configured; the node needs nothing more then.
void main(geCBaseNode@ a_pNode)
{
}
