/*
 * Turns one macro list into a set of translatable captions that can be reached in two ways:
 * through a static function per row, whose name the compiler checks, and through a name held as
 * data, which is resolved at run time. The list takes another macro as its argument X and applies
 * it to each pair of name and default, so the declarations here and the tables in the source file
 * come from the same rows and stay in step. Asking by name ends in the same function as the direct
 * call, so both give the same text for the same language.
 */
#pragma once

#include <QString>

#include <span>

// The settings window's own texts: every translatable caption, heading, tab title and pop-up item
// of the form. Each is looked up under "WinConfig.<name>" in the given language (empty: the user's),
// with its English default; nothing is cached, so a translation loaded later shows at the next
// call. The list below is the one place where a name and its default are written.
#define WINCONFIG_TEXTS(X) \
    X(B_Save, u"Save") \
    X(B_Cancel, u"Cancel") \
    X(T_General, u"General") \
    X(T_DX_Cluster, u"DX Cluster") \
    X(T_DX_Alerts, u"DX Alerts") \
    X(T_My_CallSign, u"My callsign:") \
    X(T_My_Name, u"My name:") \
    X(T_Locator, u"Grid Square:") \
    X(T_Date_Format, u"Date format:") \
    X(P_DD_MM_YYYY, u"DD-MM-YYYY") \
    X(P_MM_DD_YYYY, u"MM-DD-YYYY") \
    X(P_YYYY_DD_MM, u"YYYY-DD-MM") \
    X(P_YYYY_MM_DD, u"YYYY-MM-DD") \
    X(T_UTC_Offset, u"UTC offset:") \
    X(T_Auto_UTC, u"Auto utc:") \
    X(T_Distances_in, u"Distances in:") \
    X(P_Kilometers, u"Kilometers") \
    X(P_Statute_Miles, u"Statute miles") \
    X(P_Nautical_Miles, u"Nautical miles") \
    X(T_Grayline_Default, u"Grayline default:") \
    X(P_6, u"-6 deg (civil)") \
    X(P_12, u"-12 deg (nautical)") \
    X(P_18, u"-18 deg (astronomical)") \
    X(T_My_ex_callsigns, u"My ex callsigns") \
    X(T_Ex_Call, u"Ex call") \
    X(T_From, u"From") \
    X(T_Until, u"Until") \
    X(B_Add, u"Add") \
    X(B_Delete, u"Delete") \
    X(T_DX_Cluster_Spot, u"DX cluster spot database look up") \
    X(T_Do_not_use, u"Don't use data older than:") \
    X(T_For_Manager, u"For manager") \
    X(T_For_IOTA, u"For IOTA") \
    X(P_No_limit, u"No limit") \
    X(P_Days, u"Days") \
    X(T_EnterLogsQSO, u"'Enter' key saves QSO:") \
    X(T_DownloadUCSDB, u"Download Tolvik Database:") \
    X(T_ResetRST, u"Reset rst to 599:") \
    X(T_LoTW_Download, u"LoTW download") \
    X(T_LoTW_User_Name, u"LoTW user name:") \
    X(T_LoTW_Password, u"LoTW password:") \
    X(T_LoTW_Last_QSL, u"LoTW last QSL:") \
    X(T_YMD, u"YYYY-MM-DD HH:MM:SS") \
    X(T_Use_QSO_details, u"Use QSO details:") \
    X(T_QSLs_for_my_Call_only, u"QSLs for my call only:") \
    X(T_Download_after_startup, u"Download after startup:") \
    X(T_LoTW_Upload, u"LoTW upload") \
    X(T_For_mail_use, u"For e-mail use:") \
    X(P_Access_Data, u"Access data") \
    X(T_mail_Address, u"e-mail address:") \
    X(T_SMTP_Server, u"SMTP server:") \
    X(T_Port, u"Port:") \
    X(T_User_Name, u"User name:") \
    X(T_Password, u"Password:") \
    X(T_LoTW_Location, u"LoTW location:") \
    X(T_eQSL_User_Name, u"eQSL user name:") \
    X(T_eQSL_Password, u"eQSL password:") \
    X(T_eQSL_QTH_Name, u"QTH nick name:") \
    X(T_eQSL_Last_QSL, u"eQSL last QSL:") \
    X(T_QSL_Comment, u"QSL comment:") \
    X(T_UseQSONote, u"Use QSO note as comment:") \
    X(T_Band, u"Band") \
    X(T_Used_Equipment, u"Used equipment, to print on the QSL") \
    X(T_Default, u"Default:") \
    X(T_TX_Power, u"TX power (in watt)") \
    X(Text_Log_Power_as_Text, u"Log Power as Text:") \
    X(P_No_TRX, u"No TRX connected") \
    X(T_Button_Text, u"Button text:") \
    X(T_Use_LSB, u"Force AFSK:") \
    X(T_Use_CW_Reverse, u"Use CW Reverse:") \
    X(T_Ignore_SSB, u"Ignore when TRX reports SSB mode:") \
    X(T_Poll_Time, u"Poll time:") \
    X(T_SendDataTo2, u"Send received data to TRX #2:") \
    X(T_SendDataTo1, u"Send received data to TRX #1:") \
    X(T_Mode_Mapping, u"Mode mapping") \
    X(T_Data_Sub_Mode_not_K2, u"Data Sub Mode not available for K2") \
    X(T_Serial_Port, u"Serial port") \
    X(T_Use_microKeyer, u"Use microKeyer:") \
    X(T_Baud, u"Baud:") \
    X(T_Bits, u"Bits:") \
    X(T_Parity, u"Parity:") \
    X(T_Stopbits, u"Stopbits:") \
    X(T_Xon, u"Xon:") \
    X(T_Set_RTS, u"Set RTS line:") \
    X(T_Set_DTR, u"Set DTR line:") \
    X(T_Use_CTS, u"Use CTS:") \
    X(T_Use_DTR, u"Use DTR:") \
    X(T_PortSettings, u"Port Settings") \
    X(T_RxPort, u"Receive Data:") \
    X(T_TxPort, u"Send Data:") \
    X(T_Address, u"Address") \
    X(T_Lower_edge, u"Lower edge") \
    X(T_Upper_edge, u"Upper edge") \
    X(T_Mode, u"Mode") \
    X(T_Use, u"Use") \
    X(T_In_kHz_logging_only, u"In kHz - For logging only\rNot for general use!") \
    X(T_In_MHz_logging_only, u"In MHz - For logging only") \
    X(T_Name, u"Name") \
    X(T_Port2, u"Port") \
    X(T_User_Name2, u"User name") \
    X(T_Password2, u"Password") \
    X(T_Auto_Connect, u"Auto connect") \
    X(T_Set_Init_Command, u"Send commands after login:") \
    X(B_Set, u"Set") \
    X(T_DX_Announcements, u"DX announcements") \
    X(T_DX_is_on, u"DX is on:") \
    X(T_DX_is_from, u"DX is from:") \
    X(T_Spotter_is_from, u"Spotter is from:") \
    X(T_Spot_is_in, u"Spot is in:") \
    X(T_Save_Spots, u"Save spots to manager/IOTA database") \
    X(P_No_TNC, u"No TNC") \
    X(T_Baud2, u"Baud") \
    X(T_To_send_mails, u"To send e-mails, enter your e-mail access data into the upload section below the LoTW tab!") \
    X(T_Call_Announcements, u"Call announcements") \
    X(T_Announce_Calls, u"Announce calls:\r(use * as joker)") \
    X(B_Add_Call, u"Add call") \
    X(B_Delete_Call, u"Delete call") \
    X(T_SpotExtraWindow, u"In extra window") \
    X(P_No_Aurals, u"No aurals") \
    X(P_Sounds, u"Sounds") \
    X(P_Voice, u"Voice") \
    X(T_Volume, u"Volume:") \
    X(T_Notify_via_Growl, u"Notify via Growl") \
    X(T_Send_mail, u"Send e-mail") \
    X(T_to, u"to:") \
    X(T_Calls_from_the_list, u"Calls from the list") \
    X(T_Never_wkd, u"Never wkd   (call red)") \
    X(T_Band_not_wkd, u"Band not wkd (band red)") \
    X(T_Mode_not_wkd, u"Mode not wkd (mode red)") \
    X(T_Band_Mode_not_wkd, u"Band/Mode not wkd (blue)") \
    X(T_IOTA_not_wkd, u"IOTA not wkd") \
    X(T_Never_cfd, u"Never cfd   (call amber)") \
    X(T_Band_not_cfd, u"Band not cfd (band amber)") \
    X(T_Mode_not_cfd, u"Mode not cfd (mode amber)") \
    X(T_Band_Mode_not_cfd, u"Band/Mode not cfd (green)") \
    X(T_IOTA_not_cfd, u"IOTA not cfd") \
    X(T_DX_Marathon, u"DX Marathon (dxcc)") \
    X(T_DX_Marathon_per_band, u"DX Marathon per band (dxcc)") \
    X(T_NewOnesOnly, u"Show selected new ones only in dx window") \
    X(T_LoTW_Only, u"Show LoTW users only in dx window") \
    X(T_Mark_DxMarathon, u"Markiere dx/cq für DX Marathon") \
    X(xxx, u"Announce calls:\r(use * as joker)") \
    X(T_Call_Distance, u"Call distance:") \
    X(T_DXCC_Distance, u"DXCC distance:") \
    X(T_Tilt, u"Tilt:") \
    X(T_Azimuth, u"Azimuth:") \
    X(T_Speed, u"Speed:") \
    X(T_GoogleEarth_must_installed, u"GoogleEarth must be installed on this computer!") \
    X(P_Show_Locators_in_Browser, u"Show locators in browser") \
    X(P_Show_Locators_in_Window, u"Show locators in window") \
    X(T_View_as, u"View as:") \
    X(P_Map, u"Map") \
    X(P_Satellite, u"Satellite") \
    X(P_Hybrid, u"Hybrid") \
    X(P_Terrain, u"Terrain") \
    X(T_Zoom_for_DXCC_View, u"Zoom for DXCC view:") \
    X(P_Show_Info_in_Browser, u"Show info in browser") \
    X(P_Show_Info_in_Window, u"Show info in window") \
    X(T_HideWarning, u"Hide \"Mismatch\" message:") \
    X(T_Interface, u"Interface:") \
    X(P_None, u"None") \
    X(P_K3_Build_in, u"K3 build in") \
    X(T_Keyermode, u"Keyermode:") \
    X(T_Sidetone, u"Sidetone:") \
    X(T_Host, u"Host:") \
    X(T_Send_TRX_Data, u"Send TRX data:") \
    X(T_Read_TRX_Data, u"Read TRX data:") \
    X(T_Button_Text2, u"Button text") \
    X(T_CL_RealTime, u"Update Clublog in Real Time:") \

// The last row of the list still ends in a backslash, so the empty line after it belongs to the
// macro and closes it. Without that empty line the opening of this class would become part of the
// list and the build would break, so keep it when rows are added at the end. The class has only
// static members and no state of its own, so no object is needed. Each text is returned by value:
// a caller that keeps one must ask again after a change of language.
class WinConfigTexts {
public:
// Makes one declaration per row: X(T_Locator, u"Grid Square:") becomes static QString
// T_Locator(const QString& language = {}). The default text is not used here; it only enters in
// the source file, where the body is defined. Since the first field becomes a function name, it
// must be a valid C++ identifier, occur once in the list and not clash with the members below; a
// row named contains, for example, would not compile.
#define WINCONFIG_TEXT_DECLARE(name, english) static QString name(const QString& language = {});
    // Removing or renaming a row makes direct callers fail to compile, but callers that pass the
    // name as a string still build and get an empty text at run time, so search for the quoted
    // name too. A rename also changes the key that is looked up: T_Tilt asks for
    // "WinConfig.T_Tilt", and a translation stored under the former key is no longer asked for.
    WINCONFIG_TEXTS(WINCONFIG_TEXT_DECLARE)
#undef WINCONFIG_TEXT_DECLARE

    struct Entry {
        // The row's identifier turned into a string literal, such as "B_Save", without the
        // "WinConfig." prefix of the lookup key. It points to static storage, so it stays valid
        // for the whole run and nobody frees it.
        const char* name;
        // The default exactly as the list has it, not passed through the lookup; for the text to
        // display, use text() or the function of that name. It is a UTF-16 literal ended by a
        // zero, and may hold a carriage return as a line break, as in T_Announce_Calls.
        const char16_t* english;
    };
    // Every text of the window, in the order of the list above.
    static std::span<const Entry> entries();
    // The text of a name of the list, by name (the form's rows name their captions this way); the
    // empty text for a name the window does not have.
    static QString text(const QString& name, const QString& language = {});
    // Tells an unknown name apart from a known one whose text happens to be empty, which text()
    // alone cannot do. The match is exact and case-sensitive, on the bare name: "B_Save" is found,
    // "b_save" and "WinConfig.B_Save" are not. No translation is looked up for the answer.
    static bool contains(const QString& name);
};
