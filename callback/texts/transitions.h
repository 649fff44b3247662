// The transitions.
#pragma once

#include "callback/include/text_table.h"

// Supplies the wording for the transitions: a title, a name and a description for each, plus
// labels for the parameters of those that can be adjusted. The three main entries have consecutive
// numbers: Slide Left has 584, 585 and 586, and Slide right goes on at 587. Title and name hold
// the same words under separate numbers, so rewording one leaves the other as it was. Parameter
// labels need not follow their transition's numbers: the wipe starts at 769, but its rotation
// centres are 392 and 393, between the clock's 391 and 394. The descriptions of adjustable
// transitions also explain the mouse gestures, so a changed gesture needs a changed text.
CORVEL_TEXT(WipeTitle, 769, "Wipe")
CORVEL_TEXT(WipeName, 770, "Wipe")
CORVEL_TEXT(WipeDescription, 771, "Wipes the input channel to the output channel in any direction or angle. Changing angle: rotate the line by click and drag near it. Moving center: drag the white control point. Blending: drag grey control points.")
CORVEL_TEXT(WipeCentreX, 392, "Horizontal rotation center")
CORVEL_TEXT(WipeCentreY, 393, "Vertical rotation center")

CORVEL_TEXT(DoubleWipeTitle, 772, "Double wipe")
CORVEL_TEXT(DoubleWipeName, 773, "Double wipe")
CORVEL_TEXT(DoubleWipeDescription, 774, "Wipes the input channel to the output channel in any direction or angle. Changing angle: rotate by click and drag between 2 lines. Changing center: drag the white control point. Blending: drag grey control points.")
CORVEL_TEXT(DoubleWipePercent, 775, "Percent of wipe")
CORVEL_TEXT(DoubleWipeCentreX, 776, "Horizontal starting position")
CORVEL_TEXT(DoubleWipeCentreY, 777, "Vertical starting position")

CORVEL_TEXT(ClockTitle, 389, "Clock")
CORVEL_TEXT(ClockName, 390, "Clock")
CORVEL_TEXT(ClockDescription, 391, "Moving center: Drag the control point. Changing initial angle: Drag white line. Changing percentage: Drag black line. Changing blend:\tShift + drag either line.")
CORVEL_TEXT(ClockPercent, 394, "Percentage wipe")

CORVEL_TEXT(IrisTitle, 554, "Iris")
CORVEL_TEXT(IrisName, 555, "Iris")
CORVEL_TEXT(IrisDescription, 556, "This is an iris transition. Moving center: Drag the circle. Changing radius: Drag gray control points or Shift + drag up/down. Changing eccentricity: Drag white control points. Rotating: Ctrl + drag any of the control points.")
CORVEL_TEXT(IrisRadius, 557, "Radius")
CORVEL_TEXT(IrisEccentricity, 558, "Eccentricity")

CORVEL_TEXT(PageCurlTitle, 641, "Page curl")
CORVEL_TEXT(PageCurlName, 642, "Page curl")
CORVEL_TEXT(PageCurlDescription, 643, "Makes a page curl effect. Changing angle: Rotate the line by click and drag near it. Changing percentage: Move the control point.")
CORVEL_TEXT(PageCurlPercent, 644, "Percentage of curl")
CORVEL_TEXT(PageCurlLight, 645, "Light position")

CORVEL_TEXT(SlideLeftTitle, 584, "Slide Left")
CORVEL_TEXT(SlideLeftName, 585, "Slide Left")
CORVEL_TEXT(SlideLeftDescription, 586, "The output image slides onto the screen from the left over the input image")

CORVEL_TEXT(SlideRightTitle, 587, "Slide right")
CORVEL_TEXT(SlideRightName, 588, "Slide right")
CORVEL_TEXT(SlideRightDescription, 589, "The output image slides onto the screen from the right over the input image")

CORVEL_TEXT(SlideTopTitle, 590, "Slide top")
CORVEL_TEXT(SlideTopName, 591, "Slide top")
CORVEL_TEXT(SlideTopDescription, 592, "The output image slides onto the screen from the top over the input image")

CORVEL_TEXT(SlideBottomTitle, 593, "Slide bottom")
CORVEL_TEXT(SlideBottomName, 594, "Slide bottom")
CORVEL_TEXT(SlideBottomDescription, 595, "The output image slides onto the screen from the bottom over the input image")

CORVEL_TEXT(PushLeftTitle, 596, "Push left")
CORVEL_TEXT(PushLeftName, 597, "Push left")
CORVEL_TEXT(PushLeftDescription, 598, "The output image pushes onto the screen from the left over the input image")

CORVEL_TEXT(PushRightTitle, 599, "Push right")
CORVEL_TEXT(PushRightName, 600, "Push right")
CORVEL_TEXT(PushRightDescription, 601, "The output image pushes onto the screen from the right over the input image")

CORVEL_TEXT(PushTopTitle, 602, "Push top")
CORVEL_TEXT(PushTopName, 603, "Push top")
CORVEL_TEXT(PushTopDescription, 604, "The output image pushes onto the screen from the top over the input image")

CORVEL_TEXT(PushBottomTitle, 605, "Push bottom")
CORVEL_TEXT(PushBottomName, 606, "Push bottom")
CORVEL_TEXT(PushBottomDescription, 607, "The output image pushes onto the screen from the bottom over the input image")

CORVEL_TEXT(WipeLeftTitle, 608, "Wipe left")
CORVEL_TEXT(WipeLeftName, 609, "Wipe left")
CORVEL_TEXT(WipeLeftDescription, 610, "The output image wipes onto the screen from the left over the input image")

CORVEL_TEXT(WipeRightTitle, 611, "Wipe right")
CORVEL_TEXT(WipeRightName, 612, "Wipe right")
CORVEL_TEXT(WipeRightDescription, 613, "The output image wipes onto the screen from the right over the input image")

CORVEL_TEXT(WipeTopTitle, 614, "Wipe top")
CORVEL_TEXT(WipeTopName, 615, "Wipe top")
CORVEL_TEXT(WipeTopDescription, 616, "The output image wipes onto the screen from the top over the input image")

CORVEL_TEXT(WipeBottomTitle, 617, "Wipe bottom")
CORVEL_TEXT(WipeBottomName, 618, "Wipe bottom")
CORVEL_TEXT(WipeBottomDescription, 619, "The output image wipes onto the screen from the bottom over the input image")

CORVEL_TEXT(SquashTitle, 620, "Squash")
CORVEL_TEXT(SquashName, 621, "Squash")
CORVEL_TEXT(SquashDescription, 622, "The input image is squashed horizontally to the screen center and the output image emerges from this")

CORVEL_TEXT(SqueezeTitle, 623, "Squeeze")
CORVEL_TEXT(SqueezeName, 624, "Squeeze")
CORVEL_TEXT(SqueezeDescription, 625, "The input image is squeezed vertically to the screen center and the output image emerges from this")

CORVEL_TEXT(SquareTitle, 626, "Square")
CORVEL_TEXT(SquareName, 627, "Square")
CORVEL_TEXT(SquareDescription, 628, "The input shrinks to the center of the screen and the output image emerges out of this")

CORVEL_TEXT(PictureSquareTitle, 629, "Picture Square")
CORVEL_TEXT(PictureSquareName, 630, "Picture Square")
CORVEL_TEXT(PictureSquareDescription, 631, "The input shrinks to the center of the constant full size output image.")

CORVEL_TEXT(EdgeBlend, 458, "Edge blend")
