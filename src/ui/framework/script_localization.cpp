/*
 * Offers translated texts as named functions, so a mistyped name fails to compile where a mistyped
 * key would not. An accessor passes one fixed key to Get, which asks the shared Localization
 * instance. The nested groups, such as Dialogs, Garage and Online, put their name and a slash in
 * front of the key. No text is stored here: a call looks its text up again, and a caller that
 * keeps the string keeps the wording of that moment.
 */
#include "ui/framework/script_localization.h"

#include "engine/i18n/localization.h"

namespace cs {

// All accessors go through here, so a rule meant for every text belongs in this function. The key
// is passed on unchanged, and the caller gets a string of its own.
std::string ScriptLocalization::Get(std::string_view key) {
  return i18n::Localization::Instance().Translate(key);
}

// The plain pattern: a top-level text has no group in its key, and a one-word name equals its key
// letter for letter.
std::string ScriptLocalization::HP() {
  return Get("HP");
}
std::string ScriptLocalization::Weight() {
  return Get("Weight");
}
std::string ScriptLocalization::Back() {
  return Get("Back");
}
// MessageBox puts this on its second button when the box is made and does not ask again, so an
// open box keeps the wording it started with.
std::string ScriptLocalization::Cancel() {
  return Get("Cancel");
}
std::string ScriptLocalization::No() {
  return Get("No");
}
// MessageBox labels its OK button with this at creation; SetOKButtonText can replace it
// afterwards.
std::string ScriptLocalization::OK() {
  return Get("OK");
}
std::string ScriptLocalization::Yes() {
  return Get("Yes");
}
// Name and key both start in lower case, as with `gold` and `car`.
std::string ScriptLocalization::cash() {
  return Get("cash");
}
std::string ScriptLocalization::gold() {
  return Get("gold");
}
// An underscore in the name stands for a space in the key, because a C++ name cannot hold one:
// HP_Limit asks for "HP Limit". The PartType group does not follow this rule.
std::string ScriptLocalization::HP_Limit() {
  return Get("HP Limit");
}
std::string ScriptLocalization::Upgrade() {
  return Get("Upgrade");
}
// A key of its own, not built from Upgrade(), so the phrase can be translated independently of the
// single word.
std::string ScriptLocalization::Upgrade_to() {
  return Get("Upgrade to");
}
std::string ScriptLocalization::Not_Available() {
  return Get("Not Available");
}
std::string ScriptLocalization::Slot() {
  return Get("Slot");
}
std::string ScriptLocalization::Shop() {
  return Get("Shop");
}
std::string ScriptLocalization::Owned() {
  return Get("Owned");
}
std::string ScriptLocalization::Cost() {
  return Get("Cost");
}
std::string ScriptLocalization::Processing() {
  return Get("Processing");
}
// Separate from Processing; a caller that wants both texts joins them itself.
std::string ScriptLocalization::Please_wait() {
  return Get("Please wait");
}
std::string ScriptLocalization::Compensation() {
  return Get("Compensation");
}
std::string ScriptLocalization::car() {
  return Get("car");
}
std::string ScriptLocalization::Durability() {
  return Get("Durability");
}
std::string ScriptLocalization::Grip() {
  return Get("Grip");
}
std::string ScriptLocalization::Local() {
  return Get("Local");
}
std::string ScriptLocalization::Remote() {
  return Get("Remote");
}
std::string ScriptLocalization::Body_Kit() {
  return Get("Body Kit");
}
std::string ScriptLocalization::Start() {
  return Get("Start");
}
// Race::Score asks for "Race/Score" instead, so the two are translated apart even where the
// English word is the same.
std::string ScriptLocalization::Score() {
  return Get("Score");
}
std::string ScriptLocalization::Rewards() {
  return Get("Rewards");
}
std::string ScriptLocalization::Time() {
  return Get("Time");
}
std::string ScriptLocalization::Loading() {
  return Get("Loading");
}
std::string ScriptLocalization::Authenticating() {
  return Get("Authenticating");
}
std::string ScriptLocalization::Creating() {
  return Get("Creating");
}
std::string ScriptLocalization::Layer() {
  return Get("Layer");
}
// The plain word. The race type of the same name is RaceType::BATTLE, with the key
// "RaceType/BATTLE".
std::string ScriptLocalization::Battle() {
  return Get("Battle");
}
std::string ScriptLocalization::Replay() {
  return Get("Replay");
}
std::string ScriptLocalization::Touge_Attack() {
  return Get("Touge Attack");
}
std::string ScriptLocalization::System() {
  return Get("System");
}
// A battle class has two keys, one for its name and one that ends in " desc". A new class needs
// both and a function for each, because no key is put together from parts here.
std::string ScriptLocalization::Battle_Class_Grassroot() {
  return Get("Battle Class Grassroot");
}
std::string ScriptLocalization::Battle_Class_Grassroot_desc() {
  return Get("Battle Class Grassroot desc");
}
std::string ScriptLocalization::Battle_Class_Pro() {
  return Get("Battle Class Pro");
}
std::string ScriptLocalization::Battle_Class_Pro_desc() {
  return Get("Battle Class Pro desc");
}
std::string ScriptLocalization::Battle_Class_Super() {
  return Get("Battle Class Super");
}
std::string ScriptLocalization::Battle_Class_Super_desc() {
  return Get("Battle Class Super desc");
}
// The class keys begin with the same words, yet this is a whole key and not a prefix that the
// others are built from.
std::string ScriptLocalization::Battle_Class() {
  return Get("Battle Class");
}
std::string ScriptLocalization::Saved() {
  return Get("Saved");
}
std::string ScriptLocalization::Saving_replay() {
  return Get("Saving replay");
}
// MessageBox::ShowNotEnoughCash shows this. Get needs no qualifier, because Dialogs is nested in
// ScriptLocalization and name lookup goes on to the enclosing class; a Get declared inside the
// group would hide it. The "Dialogs/" prefix is typed out in each key, so leaving it out of a new
// one would compile and ask for a top-level text.
std::string ScriptLocalization::Dialogs::Not_Enough_Cash() {
  return Get("Dialogs/Not Enough Cash");
}
// MessageBox::ShowNotEnoughMoney ends up here for a price with gold in it, even if the price has
// cash as well.
std::string ScriptLocalization::Dialogs::Not_Enough_Gold() {
  return Get("Dialogs/Not Enough Gold");
}
std::string ScriptLocalization::Dialogs::Ask_New_Slot() {
  return Get("Dialogs/Ask New Slot");
}
std::string ScriptLocalization::Dialogs::Ensure_Buy_Car() {
  return Get("Dialogs/Ensure Buy Car");
}
std::string ScriptLocalization::Dialogs::Ensure_Sell_Car() {
  return Get("Dialogs/Ensure Sell Car");
}
// The second question has a key of its own, so the repeat can be worded more strongly. Asking
// twice is up to the caller; this function does not know whether the first question was answered.
std::string ScriptLocalization::Dialogs::Ensure_Sell_Car_Again() {
  return Get("Dialogs/Ensure Sell Car Again");
}
std::string ScriptLocalization::Dialogs::Cannot_Sell_Only_Car() {
  return Get("Dialogs/Cannot Sell Only Car");
}
std::string ScriptLocalization::Dialogs::Name_New_Car() {
  return Get("Dialogs/Name New Car");
}
std::string ScriptLocalization::Dialogs::Ensure_Buy_More_Slot() {
  return Get("Dialogs/Ensure Buy More Slot");
}
std::string ScriptLocalization::Dialogs::Slot_Add_Success() {
  return Get("Dialogs/Slot Add Success");
}
// No item or amount is passed in, so a caller that wants to name what was received adds it to the
// returned text.
std::string ScriptLocalization::Dialogs::You_have_got() {
  return Get("Dialogs/You have got");
}
// Several items and a single one have separate keys. The caller chooses between them, since no
// count reaches either function.
std::string ScriptLocalization::Dialogs::Ensure_sell_items() {
  return Get("Dialogs/Ensure sell items");
}
std::string ScriptLocalization::Dialogs::Ensure_sell_the_item() {
  return Get("Dialogs/Ensure sell the item");
}
std::string ScriptLocalization::Dialogs::No_online_tip() {
  return Get("Dialogs/No online tip");
}
std::string ScriptLocalization::Dialogs::Connect_timeout_tip() {
  return Get("Dialogs/Connect timeout tip");
}
std::string ScriptLocalization::Dialogs::Clear_all_layers_in_the_list() {
  return Get("Dialogs/Clear all layers in the list");
}
// For a limit that is already met; Will_break_out_the_max_layer_capacity is the key for an action
// that would go past it.
std::string ScriptLocalization::Dialogs::Reached_the_maximized_layer_capacity() {
  return Get("Dialogs/Reached the maximized layer capacity");
}
// The `n` is a letter of the key, not a parameter. A caller with an amount to show has to put it
// into the text it gets back, and the same goes for the other names that end in `_n`.
std::string ScriptLocalization::Dialogs::Ask_buy_n_more_layers() {
  return Get("Dialogs/Ask buy n more layers");
}
std::string ScriptLocalization::Dialogs::Will_break_out_the_max_layer_capacity() {
  return Get("Dialogs/Will break out the max layer capacity");
}
std::string ScriptLocalization::Dialogs::Rival_has_quit() {
  return Get("Dialogs/Rival has quit");
}
// Kept apart from Connect_timeout_tip, so the two timeouts can be worded differently.
std::string ScriptLocalization::Dialogs::Net_timeout_tip() {
  return Get("Dialogs/Net timeout tip");
}
std::string ScriptLocalization::Dialogs::Server_busy_tip() {
  return Get("Dialogs/Server busy tip");
}
std::string ScriptLocalization::Dialogs::Update_version_tip() {
  return Get("Dialogs/Update version tip");
}
std::string ScriptLocalization::Dialogs::Account_linked_successful() {
  return Get("Dialogs/Account linked successful");
}
std::string ScriptLocalization::Dialogs::Change_driver_name_to() {
  return Get("Dialogs/Change driver name to");
}
std::string ScriptLocalization::Dialogs::Ensure_delete_progress() {
  return Get("Dialogs/Ensure delete progress");
}
// As with selling a car, the second confirmation is a separate text, and its order after the first
// is for the caller to keep.
std::string ScriptLocalization::Dialogs::Ensure_delete_progress_again() {
  return Get("Dialogs/Ensure delete progress again");
}
std::string ScriptLocalization::Dialogs::Logout_and_switch_to_another_account() {
  return Get("Dialogs/Logout and switch to another account");
}
// "Race Tips" is part of the wording here. The slash comes after Dialogs alone, so the text does
// not belong to the Race group.
std::string ScriptLocalization::Dialogs::Race_Tips_changes_will_take_effect_next_race() {
  return Get("Dialogs/Race Tips changes will take effect next race");
}
std::string ScriptLocalization::Dialogs::Saving_current_game_progress() {
  return Get("Dialogs/Saving current game progress");
}
std::string ScriptLocalization::Dialogs::Email_address_is_already_used() {
  return Get("Dialogs/Email address is already used");
}
// An address that is taken and one that is malformed have different texts, so the caller has to
// know which check failed before it chooses.
std::string ScriptLocalization::Dialogs::Email_address_not_valid() {
  return Get("Dialogs/Email address not valid");
}
std::string ScriptLocalization::Dialogs::Password_can_not_be_empty() {
  return Get("Dialogs/Password can not be empty");
}
// The 6 is part of a fixed key and sets no limit; no length is checked here. If the rule changes,
// the text has to be changed with it.
std::string ScriptLocalization::Dialogs::Password_length_can_not_be_less_than_6() {
  return Get("Dialogs/Password length can not be less than 6");
}
std::string ScriptLocalization::Dialogs::Reentered_password_is_not_same() {
  return Get("Dialogs/Reentered password is not same");
}
std::string ScriptLocalization::Dialogs::Username_can_not_contains_symbol_at() {
  return Get("Dialogs/Username can not contains symbol at");
}
// The key says 3 where the password key says 6. These are two rules, so the two texts cannot share
// one key.
std::string ScriptLocalization::Dialogs::Username_length_can_not_be_less_than_3() {
  return Get("Dialogs/Username length can not be less than 3");
}
// Left and right have a whole sentence each, not a side slotted into a common one, so translators
// need not fit a loose word into a sentence.
std::string ScriptLocalization::Dialogs::Convert_to_left_hand_drive_with_n() {
  return Get("Dialogs/Convert to left hand drive with n");
}
std::string ScriptLocalization::Dialogs::Convert_to_right_hand_drive_with_n() {
  return Get("Dialogs/Convert to right hand drive with n");
}
std::string ScriptLocalization::Dialogs::Please_enter_your_driver_name() {
  return Get("Dialogs/Please enter your driver name");
}
std::string ScriptLocalization::Garage::Efficiency() {
  return Get("Garage/Efficiency");
}
std::string ScriptLocalization::Garage::Engine_Lv() {
  return Get("Garage/Engine Lv");
}
// Different from PartType::Engine, which labels the part under "PartType/Engine".
std::string ScriptLocalization::Garage::Engine_Type() {
  return Get("Garage/Engine Type");
}
std::string ScriptLocalization::Garage::Engine_Upgrade() {
  return Get("Garage/Engine Upgrade");
}
std::string ScriptLocalization::Garage::Kit() {
  return Get("Garage/Kit");
}
// This key has no dot after "Max", unlike "Play/Max. Speed Score", so one underscore is enough in
// the name.
std::string ScriptLocalization::Garage::Max_Level() {
  return Get("Garage/Max Level");
}
std::string ScriptLocalization::Garage::Max_RPM() {
  return Get("Garage/Max RPM");
}
std::string ScriptLocalization::Garage::Rear_Solid_Axle() {
  return Get("Garage/Rear Solid Axle");
}
std::string ScriptLocalization::Garage::Rear_Camber() {
  return Get("Garage/Rear Camber");
}
std::string ScriptLocalization::Garage::The_slot_is_empty() {
  return Get("Garage/The slot is empty");
}
std::string ScriptLocalization::Garage::Already_has() {
  return Get("Garage/Already has");
}
std::string ScriptLocalization::Garage::This_is_current_setting() {
  return Get("Garage/This is current setting");
}
// The `x` is a literal letter of the key, in the way `n` is elsewhere; the function takes no
// count.
std::string ScriptLocalization::Garage::Sell_x_of_them() {
  return Get("Garage/Sell x of them");
}
// All parts, a pair and a single part have one tip each. The caller picks the one that fits what
// is taken off; none of them falls back to another.
std::string ScriptLocalization::Garage::Takedown_all_parts_tip() {
  return Get("Garage/Takedown all parts tip");
}
std::string ScriptLocalization::Garage::Takedown_the_pair_parts_tip() {
  return Get("Garage/Takedown the pair parts tip");
}
std::string ScriptLocalization::Garage::Takedown_this_part_tip() {
  return Get("Garage/Takedown this part tip");
}
std::string ScriptLocalization::Garage::Buy_n_items() {
  return Get("Garage/Buy n items");
}
std::string ScriptLocalization::Garage::Apply_or_sell_them() {
  return Get("Garage/Apply or sell them");
}
std::string ScriptLocalization::Garage::Append_To_Livery() {
  return Get("Garage/Append To Livery");
}
// The capitals belong to the key: it is "CODE ERROR", not "Code Error".
std::string ScriptLocalization::Garage::CODE_ERROR() {
  return Get("Garage/CODE ERROR");
}
std::string ScriptLocalization::Garage::Copied_tip() {
  return Get("Garage/Copied tip");
}
std::string ScriptLocalization::Garage::Copy_to_clipboard() {
  return Get("Garage/Copy to clipboard");
}
std::string ScriptLocalization::Garage::Export_all() {
  return Get("Garage/Export all");
}
std::string ScriptLocalization::Garage::Export_group() {
  return Get("Garage/Export group");
}
std::string ScriptLocalization::Garage::Livery_Import() {
  return Get("Garage/Livery Import");
}
std::string ScriptLocalization::Garage::No_valid_livery_code() {
  return Get("Garage/No valid livery code");
}
// `n1n2n3` runs together in the key just as in the name, while the words around it are split by
// spaces. Unlock_it_with_n is the text for a single item.
std::string ScriptLocalization::Garage::Unlock_all_with_n1n2n3() {
  return Get("Garage/Unlock all with n1n2n3");
}
std::string ScriptLocalization::Garage::Unlock_it_with_n() {
  return Get("Garage/Unlock it with n");
}
// One word in name and key; an underscore in the middle would suggest a space that the key does
// not have.
std::string ScriptLocalization::Online::Checkin() {
  return Get("Online/Checkin");
}
// Connecting, fetching the server info and fetching the server list have a key each, so a caller
// can show which step it has reached.
std::string ScriptLocalization::Online::Connecting_server() {
  return Get("Online/Connecting server");
}
std::string ScriptLocalization::Online::Fetching_server_info() {
  return Get("Online/Fetching server info");
}
std::string ScriptLocalization::Online::Fetching_server_list() {
  return Get("Online/Fetching server list");
}
std::string ScriptLocalization::Online::Server() {
  return Get("Online/Server");
}
std::string ScriptLocalization::Online::Ask_unlock_track() {
  return Get("Online/Ask unlock track");
}
std::string ScriptLocalization::Online::Enter_the_key_of_the_room() {
  return Get("Online/Enter the key of the room");
}
// Audiences, players and rooms each have their own "full" text, so the caller must know which
// limit was hit.
std::string ScriptLocalization::Online::Full_of_audiences_tip() {
  return Get("Online/Full of audiences tip");
}
std::string ScriptLocalization::Online::Full_of_players_tip() {
  return Get("Online/Full of players tip");
}
std::string ScriptLocalization::Online::Input_password() {
  return Get("Online/Input password");
}
std::string ScriptLocalization::Online::Join_or_watch() {
  return Get("Online/Join or watch");
}
std::string ScriptLocalization::Online::Version_different() {
  return Get("Online/Version different");
}
std::string ScriptLocalization::Online::You_blocked_the_room_owner() {
  return Get("Online/You blocked the room owner");
}
std::string ScriptLocalization::Online::Server_not_ready_tip() {
  return Get("Online/Server not ready tip");
}
std::string ScriptLocalization::Online::Players_n() {
  return Get("Online/Players n");
}
std::string ScriptLocalization::Online::Preparing_race() {
  return Get("Online/Preparing race");
}
std::string ScriptLocalization::Online::Preparing_time_out() {
  return Get("Online/Preparing time out");
}
std::string ScriptLocalization::Online::Auto_start_countdown() {
  return Get("Online/Auto start countdown");
}
std::string ScriptLocalization::Online::Tell_your_friends_to_Enter_Key() {
  return Get("Online/Tell your friends to Enter Key");
}
std::string ScriptLocalization::Online::Ensure_quit_room() {
  return Get("Online/Ensure quit room");
}
// Apart from Store::Wait and the top-level Please_wait, although the English words are close; the
// three can be translated to suit their places.
std::string ScriptLocalization::Online::Waiting() {
  return Get("Online/Waiting");
}
std::string ScriptLocalization::Online::Running() {
  return Get("Online/Running");
}
std::string ScriptLocalization::Online::Commands_tip() {
  return Get("Online/Commands tip");
}
// `left` and `joined` are bare words in lower case. Neither takes a player's name, so a caller
// that shows one joins it on.
std::string ScriptLocalization::Online::left() {
  return Get("Online/left");
}
std::string ScriptLocalization::Online::joined() {
  return Get("Online/joined");
}
std::string ScriptLocalization::Online::Commands() {
  return Get("Online/Commands");
}
std::string ScriptLocalization::Online::Bulletin() {
  return Get("Online/Bulletin");
}
// This, quick_fixed_car and changed_tires tell of work already done. Repair_n, Quick_Fix_n and
// Change_Tires_n are other keys for the same three kinds of work, so the two sets should not be
// swapped.
std::string ScriptLocalization::Online::repaired_car() {
  return Get("Online/repaired car");
}
std::string ScriptLocalization::Online::quick_fixed_car() {
  return Get("Online/quick fixed car");
}
std::string ScriptLocalization::Online::changed_tires() {
  return Get("Online/changed tires");
}
// Muting and unmuting are two whole texts; there is no on/off argument, and the caller calls the
// one that applies.
std::string ScriptLocalization::Online::Audiences_are_muted_by_admin() {
  return Get("Online/Audiences are muted by admin");
}
std::string ScriptLocalization::Online::Admin_unmuted_audiences() {
  return Get("Online/Admin unmuted audiences");
}
std::string ScriptLocalization::Online::Can_not_block_admin() {
  return Get("Online/Can not block admin");
}
// The 100 is wording and enforces nothing. A different limit for the blacklist would need a
// different text as well.
std::string ScriptLocalization::Online::Blacklist_count_reach_limit_100() {
  return Get("Online/Blacklist count reach limit 100");
}
// Names the refused kick; You_are_not_admin is the general refusal and says nothing of what was
// tried.
std::string ScriptLocalization::Online::You_are_not_admin_can_not_kick() {
  return Get("Online/You are not admin can not kick");
}
std::string ScriptLocalization::Online::You_are_not_admin() {
  return Get("Online/You are not admin");
}
std::string ScriptLocalization::Online::x_is_not_exists() {
  return Get("Online/x is not exists");
}
std::string ScriptLocalization::Online::Blocked_successful_into_your_blacklist() {
  return Get("Online/Blocked successful into your blacklist");
}
std::string ScriptLocalization::Online::Already_in_your_blacklist() {
  return Get("Online/Already in your blacklist");
}
std::string ScriptLocalization::Online::Add_blacklist_error_try_later() {
  return Get("Online/Add blacklist error try later");
}
// The error code itself is not an argument, so the caller adds it. Add_blacklist_error_try_later
// is the text without a code.
std::string ScriptLocalization::Online::Add_blacklist_error_code() {
  return Get("Online/Add blacklist error code");
}
std::string ScriptLocalization::Online::Input_Bulletin() {
  return Get("Online/Input Bulletin");
}
std::string ScriptLocalization::Online::Audiences() {
  return Get("Online/Audiences");
}
// BLOCKED BY and BLOCKING are the two sides of one relation. Swapping them turns the meaning round
// and still compiles.
std::string ScriptLocalization::Online::BLOCKED_BY() {
  return Get("Online/BLOCKED BY");
}
std::string ScriptLocalization::Online::BLOCKING() {
  return Get("Online/BLOCKING");
}
std::string ScriptLocalization::Online::Wait_Matching() {
  return Get("Online/Wait Matching");
}
std::string ScriptLocalization::Online::Selected() {
  return Get("Online/Selected");
}
std::string ScriptLocalization::Online::No_room_exist_for_key() {
  return Get("Online/No room exist for key");
}
std::string ScriptLocalization::Online::Been_blocked_by_one() {
  return Get("Online/Been blocked by one");
}
std::string ScriptLocalization::Online::You_have_been_kicked() {
  return Get("Online/You have been kicked");
}
std::string ScriptLocalization::Online::Your_account_is_connected_at_another_device() {
  return Get("Online/Your account is connected at another device");
}
std::string ScriptLocalization::Online::Room_dissoved_tip() {
  return Get("Online/Room dissoved tip");
}
std::string ScriptLocalization::Online::Contest_finished() {
  return Get("Online/Contest finished");
}
std::string ScriptLocalization::Online::Wrong_Password() {
  return Get("Online/Wrong Password");
}
// One of three block cases with a key each, next to You_blocked_the_room_owner and
// Been_blocked_by_one; who blocked whom decides which one fits.
std::string ScriptLocalization::Online::You_are_blocked_from_this_room() {
  return Get("Online/You are blocked from this room");
}
std::string ScriptLocalization::Online::Full_of_rooms_tip() {
  return Get("Online/Full of rooms tip");
}
std::string ScriptLocalization::Online::Change_Tires_n() {
  return Get("Online/Change Tires n");
}
std::string ScriptLocalization::Online::Quick_Fix_n() {
  return Get("Online/Quick Fix n");
}
std::string ScriptLocalization::Online::Repair_n() {
  return Get("Online/Repair n");
}
std::string ScriptLocalization::Play::Angle_Score() {
  return Get("Play/Angle Score");
}
// A double underscore stands for a dot and a space: Avg__Speed_Score asks for "Play/Avg. Speed
// Score". Max__Speed_Score follows the same rule.
std::string ScriptLocalization::Play::Avg__Speed_Score() {
  return Get("Play/Avg. Speed Score");
}
std::string ScriptLocalization::Play::Clipping_Point() {
  return Get("Play/Clipping Point");
}
std::string ScriptLocalization::Play::Clipping_Zone() {
  return Get("Play/Clipping Zone");
}
std::string ScriptLocalization::Play::Deceleration() {
  return Get("Play/Deceleration");
}
std::string ScriptLocalization::Play::Fluency_Score() {
  return Get("Play/Fluency Score");
}
std::string ScriptLocalization::Play::Max__Speed_Score() {
  return Get("Play/Max. Speed Score");
}
std::string ScriptLocalization::Play::Off_Track() {
  return Get("Play/Off Track");
}
// Race has a function of the same name with the key "Race/Perfect Transition", and Mimicking is
// doubled likewise. Both versions compile, so check the group when calling one.
std::string ScriptLocalization::Play::Perfect_Transition() {
  return Get("Play/Perfect Transition");
}
std::string ScriptLocalization::Play::Session_Score() {
  return Get("Play/Session Score");
}
std::string ScriptLocalization::Play::Total_Score() {
  return Get("Play/Total Score");
}
std::string ScriptLocalization::Play::Wall_Zone() {
  return Get("Play/Wall Zone");
}
std::string ScriptLocalization::Play::Hit_Lead_Car() {
  return Get("Play/Hit Lead Car");
}
std::string ScriptLocalization::Play::Hit_Wall() {
  return Get("Play/Hit Wall");
}
std::string ScriptLocalization::Play::Mimicking() {
  return Get("Play/Mimicking");
}
std::string ScriptLocalization::Play::Proximity() {
  return Get("Play/Proximity");
}
std::string ScriptLocalization::Play::Sessions() {
  return Get("Play/Sessions");
}
std::string ScriptLocalization::Play::Speed() {
  return Get("Play/Speed");
}
std::string ScriptLocalization::Play::Straighten() {
  return Get("Play/Straighten");
}
std::string ScriptLocalization::Play::Lead_Score() {
  return Get("Play/Lead Score");
}
std::string ScriptLocalization::Play::Opposite_Drift() {
  return Get("Play/Opposite Drift");
}
std::string ScriptLocalization::Play::Chase_Score() {
  return Get("Play/Chase Score");
}
std::string ScriptLocalization::Play::Final_Score() {
  return Get("Play/Final Score");
}
std::string ScriptLocalization::Play::Best_Record() {
  return Get("Play/Best Record");
}
std::string ScriptLocalization::Race::Pause() {
  return Get("Race/Pause");
}
std::string ScriptLocalization::Race::Resume() {
  return Get("Race/Resume");
}
std::string ScriptLocalization::Race::Angle() {
  return Get("Race/Angle");
}
// Shortened words run together without an underscore, so the key has no space either. The
// spelled-out score title is Play::Avg__Speed_Score.
std::string ScriptLocalization::Race::AvgSpd() {
  return Get("Race/AvgSpd");
}
// One word and in the plural, where Play has "Clipping Point" in two words.
std::string ScriptLocalization::Race::ClippingPoints() {
  return Get("Race/ClippingPoints");
}
std::string ScriptLocalization::Race::Dst() {
  return Get("Race/Dst");
}
std::string ScriptLocalization::Race::Fail() {
  return Get("Race/Fail");
}
std::string ScriptLocalization::Race::Finish() {
  return Get("Race/Finish");
}
// Capitals in name and key where Play has "Hit Wall". OFF_TRACK, OPPOSITE_DRIFT and STRAIGHTEN
// differ from their Play namesakes in the same way.
std::string ScriptLocalization::Race::HIT_WALL() {
  return Get("Race/HIT WALL");
}
std::string ScriptLocalization::Race::MaxSpd() {
  return Get("Race/MaxSpd");
}
std::string ScriptLocalization::Race::Mimicking() {
  return Get("Race/Mimicking");
}
std::string ScriptLocalization::Race::OFF_TRACK() {
  return Get("Race/OFF TRACK");
}
std::string ScriptLocalization::Race::OPPOSITE_DRIFT() {
  return Get("Race/OPPOSITE DRIFT");
}
std::string ScriptLocalization::Race::Perfect_Transition() {
  return Get("Race/Perfect Transition");
}
std::string ScriptLocalization::Race::STRAIGHTEN() {
  return Get("Race/STRAIGHTEN");
}
// Within Race this hides ScriptLocalization::Score, so an unqualified Score() written in this
// group would give the text for "Race/Score".
std::string ScriptLocalization::Race::Score() {
  return Get("Race/Score");
}
std::string ScriptLocalization::Race::Spd() {
  return Get("Race/Spd");
}
std::string ScriptLocalization::Race::WRONG_WAY() {
  return Get("Race/WRONG WAY");
}
std::string ScriptLocalization::Race::WallDst() {
  return Get("Race/WallDst");
}
std::string ScriptLocalization::Race::Chase_Run() {
  return Get("Race/Chase Run");
}
std::string ScriptLocalization::Race::Lead_Run() {
  return Get("Race/Lead Run");
}
std::string ScriptLocalization::Race::Reverse_Entry() {
  return Get("Race/Reverse Entry");
}
std::string ScriptLocalization::Race::Ram_Head_Car() {
  return Get("Race/Ram Head Car");
}
std::string ScriptLocalization::Race::Inverse_Direction() {
  return Get("Race/Inverse Direction");
}
std::string ScriptLocalization::Race::Big_Impact() {
  return Get("Race/Big Impact");
}
std::string ScriptLocalization::Race::Too_Slow() {
  return Get("Race/Too Slow");
}
// One key serves the rounds and leaves the number to the caller, while Run 1 and Run 2 have a key
// each.
std::string ScriptLocalization::Race::Gymkhana_Round_n() {
  return Get("Race/Gymkhana Round n");
}
// The digit belongs to the key. A third run would need a new function and a new key, not a larger
// number passed in.
std::string ScriptLocalization::Race::Run_1() {
  return Get("Race/Run 1");
}
std::string ScriptLocalization::Race::Run_2() {
  return Get("Race/Run 2");
}
// Names and keys of this group are in capitals after the slash, so a new race type should follow
// suit in both.
std::string ScriptLocalization::RaceType::BATTLE() {
  return Get("RaceType/BATTLE");
}
std::string ScriptLocalization::RaceType::GYMKHANA() {
  return Get("RaceType/GYMKHANA");
}
// A full key, not "ONLINE" joined to the text of BATTLE(), which leaves translators free to order
// the words.
std::string ScriptLocalization::RaceType::ONLINE_BATTLE() {
  return Get("RaceType/ONLINE BATTLE");
}
std::string ScriptLocalization::RaceType::ONLINE_FREE_RUN() {
  return Get("RaceType/ONLINE FREE RUN");
}
std::string ScriptLocalization::RaceType::PRACTICE() {
  return Get("RaceType/PRACTICE");
}
std::string ScriptLocalization::RaceType::SOLO() {
  return Get("RaceType/SOLO");
}
std::string ScriptLocalization::RaceType::TOUGE() {
  return Get("RaceType/TOUGE");
}
std::string ScriptLocalization::Store::Ads_time_tip() {
  return Get("Store/Ads time tip");
}
std::string ScriptLocalization::Store::Extra_Video() {
  return Get("Store/Extra Video");
}
std::string ScriptLocalization::Store::Ads_today_finished() {
  return Get("Store/Ads today finished");
}
std::string ScriptLocalization::Store::Slot_Limit_tip() {
  return Get("Store/Slot Limit tip");
}
// Wait and Ready describe two states, but neither function looks at any state; the caller decides
// which text is due.
std::string ScriptLocalization::Store::Wait() {
  return Get("Store/Wait");
}
std::string ScriptLocalization::Store::Ready() {
  return Get("Store/Ready");
}
// The result is translated text, so it must not be used to identify a blend mode: in another
// language it need not read "Add". This goes for the whole group.
std::string ScriptLocalization::BlendMode::Add() {
  return Get("BlendMode/Add");
}
std::string ScriptLocalization::BlendMode::Darker() {
  return Get("BlendMode/Darker");
}
std::string ScriptLocalization::BlendMode::Lighter() {
  return Get("BlendMode/Lighter");
}
std::string ScriptLocalization::BlendMode::Multiple() {
  return Get("BlendMode/Multiple");
}
// The "2X" follows the word directly in the key, without a space.
std::string ScriptLocalization::BlendMode::Multiply2X() {
  return Get("BlendMode/Multiply2X");
}
std::string ScriptLocalization::BlendMode::Normal() {
  return Get("BlendMode/Normal");
}
std::string ScriptLocalization::BlendMode::Replace() {
  return Get("BlendMode/Replace");
}
std::string ScriptLocalization::BlendMode::Soft_Add() {
  return Get("BlendMode/Soft Add");
}
std::string ScriptLocalization::PartType::Brake() {
  return Get("PartType/Brake");
}
std::string ScriptLocalization::PartType::Damper() {
  return Get("PartType/Damper");
}
std::string ScriptLocalization::PartType::Engine() {
  return Get("PartType/Engine");
}
std::string ScriptLocalization::PartType::Exhaust() {
  return Get("PartType/Exhaust");
}
// Here the underscore stays in the key: "PartType/FL_Fender", not "PartType/FL Fender". The whole
// group does this, so the space rule of the other groups must not be applied when a part is added.
std::string ScriptLocalization::PartType::FL_Fender() {
  return Get("PartType/FL_Fender");
}
std::string ScriptLocalization::PartType::FR_Fender() {
  return Get("PartType/FR_Fender");
}
std::string ScriptLocalization::PartType::Front_Bumper() {
  return Get("PartType/Front_Bumper");
}
std::string ScriptLocalization::PartType::Front_Face() {
  return Get("PartType/Front_Face");
}
std::string ScriptLocalization::PartType::Gauge() {
  return Get("PartType/Gauge");
}
std::string ScriptLocalization::PartType::Handbrake() {
  return Get("PartType/Handbrake");
}
std::string ScriptLocalization::PartType::Harness() {
  return Get("PartType/Harness");
}
std::string ScriptLocalization::PartType::Head_Light() {
  return Get("PartType/Head_Light");
}
std::string ScriptLocalization::PartType::Hood() {
  return Get("PartType/Hood");
}
// No separator in name or key, as with RollCage, RoofSpoiler and SteeringWheel.
std::string ScriptLocalization::PartType::IntakeKit() {
  return Get("PartType/IntakeKit");
}
std::string ScriptLocalization::PartType::L_Skirt() {
  return Get("PartType/L_Skirt");
}
std::string ScriptLocalization::PartType::Lug() {
  return Get("PartType/Lug");
}
std::string ScriptLocalization::PartType::Mirror() {
  return Get("PartType/Mirror");
}
std::string ScriptLocalization::PartType::Omamori() {
  return Get("PartType/Omamori");
}
std::string ScriptLocalization::PartType::Plugin() {
  return Get("PartType/Plugin");
}
std::string ScriptLocalization::PartType::RL_Fender() {
  return Get("PartType/RL_Fender");
}
std::string ScriptLocalization::PartType::RR_Fender() {
  return Get("PartType/RR_Fender");
}
std::string ScriptLocalization::PartType::R_Skirt() {
  return Get("PartType/R_Skirt");
}
std::string ScriptLocalization::PartType::Rear_Bumper() {
  return Get("PartType/Rear_Bumper");
}
std::string ScriptLocalization::PartType::Rim() {
  return Get("PartType/Rim");
}
std::string ScriptLocalization::PartType::RollCage() {
  return Get("PartType/RollCage");
}
std::string ScriptLocalization::PartType::Roof() {
  return Get("PartType/Roof");
}
// Roof, RoofSpoiler and Spoiler are three separate keys, and none stands in for another.
std::string ScriptLocalization::PartType::RoofSpoiler() {
  return Get("PartType/RoofSpoiler");
}
std::string ScriptLocalization::PartType::Seat() {
  return Get("PartType/Seat");
}
std::string ScriptLocalization::PartType::Shifter() {
  return Get("PartType/Shifter");
}
std::string ScriptLocalization::PartType::Speedometer() {
  return Get("PartType/Speedometer");
}
std::string ScriptLocalization::PartType::Spoiler() {
  return Get("PartType/Spoiler");
}
std::string ScriptLocalization::PartType::SteeringWheel() {
  return Get("PartType/SteeringWheel");
}
std::string ScriptLocalization::PartType::Tail_Light() {
  return Get("PartType/Tail_Light");
}
std::string ScriptLocalization::PartType::Trunk_Light() {
  return Get("PartType/Trunk_Light");
}
// An ordinary key like the rest. No function in this group falls back to it for a part without a
// name, so that choice is the caller's.
std::string ScriptLocalization::PartType::Unknown() {
  return Get("PartType/Unknown");
}

}  // namespace cs
