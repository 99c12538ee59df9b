# Unity builds (-DCMAKE_UNITY_BUILD=ON; scripts/run-tests turns them on):
# each target compiles its sources in batches, so the Qt, standard library
# and test headers are parsed once a batch instead of once a file.
# A file that cannot share a batch (a file-local name that another file of
# its folder also defines, or a name Qt defines as a macro) is listed here
# and compiles on its own.
set(sonorel_unity_alone
  src/model/score_grid.cpp        # a member named "slots", a Qt macro
  src/model/old_staff_file.cpp    # RefitRefused, also in score_file_reader.cpp
  src/render/glyph_table.cpp      # S names GlyphSource, elsewhere SettingsIndex
  src/render/glyph_painter.cpp    # MinimumFontSize, also in canvas.cpp
  src/marks/staff_chords.cpp      # StaffNoteType and RestHead, also in staff_beams.cpp
  src/marks/staff_curves.cpp      # the same
  src/marks/staff_notes.cpp       # RestHead
  src/app/main_window_toolbars.cpp     # shiftCode
  src/app/main_window_view.cpp    # twipsPerPixel
  src/commands/tool_keys.cpp      # OctaveKeys
  src/dialogs/small_score_dialogs.cpp  # named
  src/dialogs/voice_dialogs.cpp   # fixedDialog
  src/edit/column_shifts.cpp      # settingWhole
  src/edit/place_symbol.cpp       # typeAt
  src/instruments/jukebox_window.cpp   # value
  src/instruments/keyboard_window.cpp  # whole
  src/midiin/import_quantise.cpp  # T, head
  src/midiin/import_writer.cpp    # beamMark
  src/playback/midi_export.cpp    # drumChannel
  tests/app/save_kill_test.cpp    # fixture
  tests/edit/measure_check_test.cpp     # Quarter
  tests/edit/measure_numbers_test.cpp   # setScore
  tests/edit/place_marks_test.cpp # C
  tests/edit/place_symbol_test.cpp      # C
  tests/edit/remove_staff_test.cpp      # C
  tests/edit/sort_chord_rows_test.cpp   # C
  tests/instruments/keyboard_sound_test.cpp  # rms
  tests/instruments/piano_file_test.cpp # readAll
  tests/marks/slur_arc_test.cpp   # Middle
  tests/marks/staff_notation_test.cpp   # Quarter
  tests/midiin/import_writer_test.cpp   # Note
  tests/midiin/midi_import_test.cpp     # endOfTrack
  tests/model/old_staff_file_test.cpp   # fixture
  tests/model/score_file_read_test.cpp  # readFixture
)
list(TRANSFORM sonorel_unity_alone PREPEND ${CMAKE_SOURCE_DIR}/)
get_property(sonorel_unity_dirs DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
set_source_files_properties(${sonorel_unity_alone} DIRECTORY ${CMAKE_SOURCE_DIR} ${sonorel_unity_dirs}
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
