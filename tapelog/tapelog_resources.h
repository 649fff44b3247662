// Resource names and control ids of tapelog.dll, for its code and its resource script (which spells the
// dialog names out).
#pragma once

#define kTapeIcon 124
// Transport button images: pressed at kPressedImageBase + index, normal at kNormalImageBase + index.
#define kPressedImageBase 500
#define kNormalImageBase 600

#define kYesNoAllDialog "YESNOALL"
#define kYesNoAllRenameDialog "YESNOALLRENAME"
#define kYesToAllDialog "YESTOALL"
#define kBatchOptionsDialog "CAPTUREOPTIONS"
#define kPrintOptionsDialog "PRINT"
#define kBatchCardDialog "BATCHCAPTUREOPTIONS"
#define kPrintCardDialog "PRINTOPTIONS"

// The confirmation dialogs.
#define kChoiceRenameButton 4
#define kChoiceYesToAllButton 5
#define kChoiceYesButton 6
#define kChoiceNoButton 7
#define kChoiceQuestion 1025

// The options dialogs.
#define kOptionsClose 8
#define kDeckList 1010
#define kLeadInField 1017
#define kLeadOutField 1018
#define kAudioClippingBox 1027
#define kDroppedFramesBox 1028
#define kStopAtEndBox 1029
#define kMaxFramesField 1030
#define kSetupCardButton 1037
#define kSetupDeckButton 1050
#define kDeckLabel 1051
#define kLeadGroup 1052
#define kNotifyGroup 1053
#define kLeadInLabel 1054
#define kLeadOutLabel 1055
#define kMaxFramesLabel 1058
#define kFramesLabel 1070
#define kFramesLabel2 40036

// The capture-card dialogs.
#define kQueueDelayField 1031
#define kRecordDelayField 1033
#define kPlayDelayField 1034
#define kAudioDelayField 1035
#define kBoardDelayField 1036
#define kStandardField 1037
#define kAudioOnlyDelayField 1038
#define kCardHeading 1059
#define kStandardLabel 1060
#define kRecordDelayLabel 1061
#define kUnitLabel1 1062
#define kUnitLabel2 1063
#define kAudioDelayLabel 1064
#define kBoardDelayLabel 1065
#define kUnitLabel3 1066
#define kAudioOnlyDelayLabel 1067
#define kPlayDelayLabel 1068
