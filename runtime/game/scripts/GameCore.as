// The game's core module: the player's animation ids, the menu music and the effects, the jump
// key (in a level: the player jumps), P (in a level: the game pauses, and goes on at the next P)
// and Escape (in a level: back to the menu; in the menu: quit).
//
// Every event a whole-game run waits for writes one line "DEMO: <event> <values>" to the script
// log; cells are written "x z". The lines and where they come from:
//   logo shown               menu.as, the menu's first update, while the studio logo is drawn
//                            over it (the game's first four seconds)
//   menu shown               menu.as, when the menu is on screen (after the studio logo)
//   level loaded <name>      level.as, when a level has been built
//   step started <x> <z>     player.as, the player's cell when a step forward starts
//   step continued <x> <z>   player.as, the player's cell when W, still held, walks it on
//                            into the next cell
//   jump started <x> <z>     player.as, the player's cell when a jump starts
//   player stopped <x> <z>   player.as, the player's cell when it stands again after a move
//   crate pushed <x> <z>     crate.as, the crate's cell when it starts to move
//   crate arrived <x> <z>    crate.as, the crate's cell when it has stopped
//   entity step <x> <z>      entity.as, each new cell of a walking entity
//   socket offered <x> <z>   socket.as, the player has stepped onto the socket's cell
//   plugged <x> <z>          player.as, the sub player has taken over at the socket's cell
//   sub player cell <x> <z>  player.as, each new cell of the sub player while plugged in
//   cable left <n>           player.as, the cable left after that cell
//   unplugged <x> <z>        player.as, the link has ended, the player's cell
//   generation entered <n>   level2.as, the mini level has laid out generation n
//   paused                   this module, P in a level
//   paused frame delta <d> at <where>
//                            this module, the first frame of the pause: its delta, then the
//                            game's time, "player x z" and, in a level with a crate, "crate x z"
//   resumed at <where>       this module, P again: the time and positions as above
//   going on <t> delta <d>   this module, the game's time and the delta of the frame after
//   level unloaded           this module, Escape in a level
//   exit                     this module, Escape in the menu
bool g_bFirstFrameSeen = false;
// P, by its DirectInput code.
const uint kKeyPause = 25;
// What the next frame says of the pause: 1 its first frame, 2 the first frame after it.
int g_iPauseReport = 0;

void main()
{
    Log("GameCoreModule: main\n");
    // Each id is a range of the character scenes, declared in each player's node; they differ
    // from one another, and none is 4, the id that blocks the player's commands.
    GameCore.idanim_moveforward_start = 6;
    GameCore.idanim_moveforward = 2;
    GameCore.idanim_moveforward_end = 7;
    GameCore.idanim_movebackward = 5;
    GameCore.idanim_rotateleft = 9;
    GameCore.idanim_rotateright = 10;
    GameCore.idanim_strikeleft = 13;
    GameCore.idanim_strikeright = 14;
    GameCore.AddNewTonaris("sounds\\menu_music.ogg", "MenuMusic", true);
    GameCore.AddNewSound("sounds\\push.wav", "Push");
    GameCore.AddNewSound("sounds\\plug.wav", "Plug");
}

void OnProcessGame(const geSUpdateArgument &in a)
{
    if (!g_bFirstFrameSeen)
    {
        g_bFirstFrameSeen = true;
        Log("GameCoreModule: first frame\n");
    }
    JumpOnTheJumpKey();
    PauseOnThePauseKey(a);
    bool bEscapeBefore = false;
    if (!GameCore.CheckForKey(KEY_ESC, bEscapeBefore) || bEscapeBefore)
        return;
    geCBaseNode@ pRoot = GameCore.GetRootNode();
    if (pRoot.GetNodeByName("CPeltoLevel") !is null)
    {
        GameCore.UnloadLevel();
        geCBaseNode@ pMenu = pRoot.GetNodeByName("MainMenu");
        if (pMenu !is null)
            pMenu.Enable(1);
        Log("DEMO: level unloaded\n");
        return;
    }
    Log("DEMO: exit\n");
    GameCore.ExitGame();
}

// The jump key pressed in a level sends the player the jump command (message 8): it jumps two
// cells ahead when both are free.
void JumpOnTheJumpKey()
{
    bool bBefore = false;
    if (!GameCore.CheckForKey(GameCore.jump, bBefore) || bBefore)
        return;
    geCBaseNode@ pPlayer = GameCore.GetRootNode().GetNodeByName("GamePlayer");
    if (pPlayer is null)
        return;
    GameCore.SendMessage("Jump", pPlayer.GetID(), pPlayer.GetID(), 8, 0);
}

// The game's time and where the player and the crate stand, for the pause's lines.
bstr Whereabouts(const geSUpdateArgument &in a)
{
    geCBaseNode@ pRoot = GameCore.GetRootNode();
    CVector3 vecPlayer = GetPlayerObject(pRoot.GetNodeByName("GamePlayer")).m_vecPosition;
    bstr strAt = bstrFormat(a.m_fCurrentTime) + " player " + bstrFormat(vecPlayer.m_fX) + " " +
                 bstrFormat(vecPlayer.m_fZ);
    geCBaseNode@ pCrate = pRoot.GetNodeByName("Crate");
    if (pCrate is null)
        return strAt;
    CVector3 vecCrate = GetMovableObject(pCrate).GetPosition();
    return strAt + " crate " + bstrFormat(vecCrate.m_fX) + " " + bstrFormat(vecCrate.m_fZ);
}

// P in a level pauses the game; the next P lets it go on. While paused nothing moves and the
// game's time stands still; the frame in which P was pressed still takes its step.
void PauseOnThePauseKey(const geSUpdateArgument &in a)
{
    if (g_iPauseReport == 1)
        Log("DEMO: paused frame delta " + bstrFormat(a.m_fDeltaTime) + " at " + Whereabouts(a) +
            "\n");
    else if (g_iPauseReport == 2)
        Log("DEMO: going on " + bstrFormat(a.m_fCurrentTime) + " delta " +
            bstrFormat(a.m_fDeltaTime) + "\n");
    g_iPauseReport = 0;
    bool bBefore = false;
    if (!GameCore.CheckForKey(kKeyPause, bBefore) || bBefore)
        return;
    if (GameCore.GetRootNode().GetNodeByName("GamePlayer") is null)
        return;
    if (GameCore.IsGamePaused())
    {
        Log("DEMO: resumed at " + Whereabouts(a) + "\n");
        GameCore.ResumeGame();
        g_iPauseReport = 2;
        return;
    }
    Log("DEMO: paused\n");
    GameCore.PauseGame();
    g_iPauseReport = 1;
}
