#pragma once

// String-table ids. A dimension or computed value is identified by the id of its caption, a
// ring type by the id of its display name; element names of the project file have ids of
// their own.
namespace res {

// Captions of ring dimensions and computed values (label ids).
inline constexpr unsigned IDS_SEGMENTS = 24832;
inline constexpr unsigned IDS_DESIRED_COMPOUND_SLOPE = 24833;
inline constexpr unsigned IDS_BOARD_THICKNESS = 24834;
inline constexpr unsigned IDS_LOWER_OUTSIDE_DIAMETER = 24835;
inline constexpr unsigned IDS_UPPER_OUTSIDE_DIAMETER = 24836;
inline constexpr unsigned IDS_VERTICAL_SPACERS = 24837;
inline constexpr unsigned IDS_SPECIES = 24838;
inline constexpr unsigned IDS_OUTSIDE_DIAMETER = 24839;
inline constexpr unsigned IDS_INSIDE_DIAMETER = 24840;
inline constexpr unsigned IDS_HEIGHT_OF_STAVE = 24841;
inline constexpr unsigned IDS_RING_THICKNESS = 24842;
inline constexpr unsigned IDS_HEIGHT_OF_SPACE = 24843;
inline constexpr unsigned IDS_SEGMENT_EDGE_LENGTH = 24844;
inline constexpr unsigned IDS_BOARD_WIDTH = 24845;
inline constexpr unsigned IDS_ECONOMY_BOARD_LENGTH = 24846;
inline constexpr unsigned IDS_MITER_ANGLE = 24847;
inline constexpr unsigned IDS_SEGMENT_LENGTH = 24849;
inline constexpr unsigned IDS_BLADE_TILT_ANGLE = 24850;
inline constexpr unsigned IDS_BOARD_RIP_SAW_ANGLE = 24851;
inline constexpr unsigned IDS_VENEER_LENGTH = 24852;
inline constexpr unsigned IDS_VENEER_WIDTH = 24853;
inline constexpr unsigned IDS_SLOPE = 24854;
inline constexpr unsigned IDS_CHAMFER_ANGLE = 24855;
inline constexpr unsigned IDS_WIDE_EDGE_LENGTH = 24856;
inline constexpr unsigned IDS_NARROW_EDGE_LENGTH = 24857;
inline constexpr unsigned IDS_TAPER_ANGLE = 24858;
inline constexpr unsigned IDS_RING_HEIGHT = 24859;
inline constexpr unsigned IDS_LOWER_INSIDE_DIAMETER = 24860;
inline constexpr unsigned IDS_UPPER_INSIDE_DIAMETER = 24861;
inline constexpr unsigned IDS_UPPER_WALL_WIDTH = 24862;
inline constexpr unsigned IDS_LOWER_WALL_WIDTH = 24863;
inline constexpr unsigned IDS_OUTSIDE_OPEN_SPACE = 24864;
inline constexpr unsigned IDS_GRAIN_MATCH_BOARD_LENGTH = 24865;
inline constexpr unsigned IDS_SPOKE_WIDTH = 24991;

// Project-file element names of the dimensions.
inline constexpr unsigned IDS_XML_SEGMENTS = 24866;
inline constexpr unsigned IDS_XML_SLOPE = 24867;
inline constexpr unsigned IDS_XML_THICKNESS = 24868;
inline constexpr unsigned IDS_XML_LOWER_OUTSIDE_DIAMETER = 24869;
inline constexpr unsigned IDS_XML_UPPER_OUTSIDE_DIAMETER = 24870;
inline constexpr unsigned IDS_XML_VERTICAL_SPACERS = 24871;
inline constexpr unsigned IDS_XML_SPECIES = 24872;
inline constexpr unsigned IDS_XML_OUTSIDE_DIAMETER = 24873;
inline constexpr unsigned IDS_XML_INSIDE_DIAMETER = 24874;
inline constexpr unsigned IDS_XML_LENGTH = 24875;
inline constexpr unsigned IDS_XML_RING_THICKNESS = 24876;
inline constexpr unsigned IDS_XML_HEIGHT = 24877;
inline constexpr unsigned IDS_XML_OPEN_SPACE = 24884;

// Project-file element names of the ring types.
inline constexpr unsigned IDS_XML_DISK = 24878;
inline constexpr unsigned IDS_XML_FLAT = 24879;
inline constexpr unsigned IDS_XML_STAVE = 24880;
inline constexpr unsigned IDS_XML_COMPOUND = 24881;
inline constexpr unsigned IDS_XML_VENEER_RING = 24882;
inline constexpr unsigned IDS_XML_BLANK_SPACE = 24883;
inline constexpr unsigned IDS_XML_OPEN_SEGMENT = 24885;
inline constexpr unsigned IDS_XML_WHEEL = 24990;

// The project file's other element names.
inline constexpr unsigned IDS_XML_COPYRIGHT = 24886;
inline constexpr unsigned IDS_XML_AUTHOR = 24887;
inline constexpr unsigned IDS_XML_PROJECT_PROPERTIES = 24888;
inline constexpr unsigned IDS_XML_SPONSOR = 24889;
inline constexpr unsigned IDS_XML_URL = 24890;
inline constexpr unsigned IDS_XML_NAME = 24891;
inline constexpr unsigned IDS_XML_PICTURE = 24892;
inline constexpr unsigned IDS_XML_COMMENT = 24893;
inline constexpr unsigned IDS_XML_AUTO_CALC_OPEN_SEG = 24896;
inline constexpr unsigned IDS_XML_SEGMENT = 24897;
inline constexpr unsigned IDS_XML_CUSTOM_SPECIES = 24898;
inline constexpr unsigned IDS_XML_AUTO_REPEAT = 24992;
inline constexpr unsigned IDS_XML_VERT_SPECIES = 24993;

// Categories of the project tree.
inline constexpr unsigned IDS_PLANS = 24899;
inline constexpr unsigned IDS_SUPPORTING_FILES = 24900;
inline constexpr unsigned IDS_PHOTOS = 24901;
inline constexpr unsigned IDS_CREDITS = 24902;
// The items under Credits.
inline constexpr unsigned IDS_CREDITS_SPONSOR = 24903;
inline constexpr unsigned IDS_CREDITS_AUTHOR = 24904;

// The cutting summary's legend and title.
inline constexpr unsigned IDS_SUMMARY_LEGEND = 24909;
inline constexpr unsigned IDS_CUTTING_SUMMARY = 24916;

// The Notes edit's own prompt, which is no note.
inline constexpr unsigned IDS_NOTES_PROMPT = 24930;

// Questions and notices of the view's editing.
inline constexpr unsigned IDS_RESET_ROW_SPECIES = 24910;
inline constexpr unsigned IDS_RESET_BOWL_SPECIES = 24911;
inline constexpr unsigned IDS_DELETE_ROW_PROMPT = 24931;
inline constexpr unsigned IDS_NO_SEGMENTS_SELECTED = 24960;

// The lamination sent by the sibling program, made into a species of the project.
inline constexpr unsigned IDS_LAMINATION_NAME_EMPTY = 24961;
inline constexpr unsigned IDS_LAMINATION_NAME_TAKEN = 24962;
inline constexpr unsigned IDS_LAMINATION_REPLACE_SPECIES = 24963;
inline constexpr unsigned IDS_LAMINATION_ADD_INSTRUCTIONS = 24964;

// Ring types: the type id of a row is the id of its display name.
inline constexpr unsigned IDS_RING_DISK = 24920;
inline constexpr unsigned IDS_RING_FLAT = 24921;
inline constexpr unsigned IDS_RING_OPEN_SEGMENT = 24922;
inline constexpr unsigned IDS_RING_STAVE = 24923;
inline constexpr unsigned IDS_RING_COMPOUND = 24924;
inline constexpr unsigned IDS_RING_VENEER = 24925;
inline constexpr unsigned IDS_RING_BLANK_SPACE = 24926;
inline constexpr unsigned IDS_RING_WHEEL = 24927;

}  // namespace res
