// Action types of the game itself, posted by the screens and handled by
// the game's dispatcher. They lie above the toolkit's own action types.
#pragma once

namespace quorvia {

// Action numbers share one int range, so a new one must avoid both the single values and the spans
// that the two indexed actions cover. In each NORMAL and HARDCORE pair the hardcore value is the
// normal one plus 1.
struct GameAction {
    // Index 3 gives 65541. Indexes 0 to 100 fit; 101 would equal ACTION_SELECT_LEVEL.
    static constexpr int ACTION_SELECT_LANGUAGE = 65538;  // + language index
    // Indexes 0 to 1001 fit before the sum reaches ACTION_OPEN_LINK.
    static constexpr int ACTION_SELECT_LEVEL = 65639;     // + level index
    static constexpr int ACTION_OPEN_LINK = 66641;
    static constexpr int ACTION_SOUND_ON = 66642;
    static constexpr int ACTION_SOUND_OFF = 66643;
    static constexpr int ACTION_LANGUAGE_PREVIOUS = 66644;
    static constexpr int ACTION_LANGUAGE_NEXT = 66645;
    static constexpr int ACTION_SETTINGS_SHOWN = 66646;
    static constexpr int ACTION_TOGGLE_SOUND = 66647;
    static constexpr int ACTION_SETTINGS_HIDDEN = 66648;
    static constexpr int ACTION_NEW_GAME_NORMAL = 66649;
    static constexpr int ACTION_NEW_GAME_HARDCORE = 66650;
    static constexpr int ACTION_CONTROLS = 66651;
    // The numbering has gaps from here on, so a value between two actions need not be an action
    // itself.
    static constexpr int ACTION_GAME = 66657;
    static constexpr int ACTION_TERMINATE_GAME = 66658;
    static constexpr int ACTION_MAIN_MENU_SHOWN = 66659;
    static constexpr int ACTION_CONTINUE = 66660;
    static constexpr int ACTION_CONTINUE_SAVED_GAME = 66662;
    static constexpr int ACTION_NEW_GAME = 66663;
    static constexpr int ACTION_START_LEVEL = 66664;
    static constexpr int ACTION_LOCAL_HISCORES_NORMAL = 66665;
    static constexpr int ACTION_LOCAL_HISCORES_HARDCORE = 66666;
    static constexpr int ACTION_WORLD_HISCORES_NORMAL = 66667;
    static constexpr int ACTION_WORLD_HISCORES_HARDCORE = 66668;
    static constexpr int ACTION_LEVEL_MAP_SHOWN = 66669;
    static constexpr int ACTION_UPDATE_CONTINUE = 66671;
    static constexpr int ACTION_LEVEL_FOCUS = 66673;
    static constexpr int ACTION_CANCEL_REQUEST = 66674;
    static constexpr int ACTION_REFRESH_WORLD_HISCORES = 66676;
    static constexpr int ACTION_SUBMIT_HISCORES = 66677;
    static constexpr int ACTION_IQ_NORMAL = 66678;
    static constexpr int ACTION_IQ_HARDCORE = 66679;

    // kinds passed to GameView::postAction
    static constexpr int KIND_PLAIN = 0;
    // A kind travels as its own argument beside the action type, so kinds and types are separate
    // number ranges.
    static constexpr int KIND_MAIN_MENU = 619;
    static constexpr int KIND_MAIN_MENU_2 = 620;
};

}  // namespace quorvia
